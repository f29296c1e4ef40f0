#pragma once

#include <vector>

#include <QFont>
#include <QString>

#include "core/FileError.h"

// Texts and fonts that several windows share, so that they read and look the same everywhere.

// Why a file could not be used, in words: the system's, or ours for a file refused for what it is.
QString FileReasonText(const FileError& error);
// "ファイル <path> を読み書きできませんでした。\n理由: <reason>": a file that could not be read or written.
QString FileErrorText(const FileError& error);
// One "\n<path>: <reason>" per file, to follow a message that lists the files it could not use.
QString FileErrorLines(const std::vector<FileError>& errors);
// The windows' face "ＭＳ Ｐゴシック" (substituted by the bundled Japanese face at start-up) at a pixel size.
QFont PGothic(int pixelSize, bool bold = false);
