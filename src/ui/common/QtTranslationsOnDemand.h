#pragma once

#include <QTranslator>

#include <mutex>

// Qt's own Japanese texts (the standard buttons, the file chooser, an editor's context menu), read from Qt's
// translation file the first time one is asked for: a start that shows no standard dialog keeps none of the
// file resident.
class QtTranslationsOnDemand : public QTranslator {
public:
    explicit QtTranslationsOnDemand(QObject* parent = nullptr);

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

    bool loaded() const { return loaded_; }

private:
    mutable std::once_flag once_;  // texts are asked for from any thread
    mutable QTranslator qt_;
    mutable bool loaded_ = false;
};
