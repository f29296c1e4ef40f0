// Build step: turns the artwork PNGs into pixels compiled into the program (ui/common/ArtworkPixels.h), each
// picture in the layout the windows keep it in, so that starting the program decodes nothing.
//
//   mimosa_pack_artwork OUT.cpp PICTURE.png... [--later PICTURE.png...]
//
// A picture of up to 256 colours is kept as indexed colours, as it is read (a quarter of the pixels' size);
// any other picture without transparency as RGB32, as the skin converts it; one with transparency as it is
// read. The pictures are written in the order given, so those the first window shows can sit together; those
// after --later go to a section of their own (mimosa_art_later), which the build lays out away from the data
// a start reads, so that none of their pages is read in beside it.
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.cpp PICTURE.png... [--later PICTURE.png...]\n", argv[0]);
        return 1;
    }
    QByteArray arrays, table;
    QByteArray place;  // the section attribute of the pictures written next
    int count = 0;
    for (int i = 2; i < argc; ++i) {
        if (qstrcmp(argv[i], "--later") == 0) {
            place = " __attribute__((section(\"mimosa_art_later\")))";
            continue;
        }
        ++count;
        QImageReader reader(QString::fromLocal8Bit(argv[i]), "PNG");
        QImage img = reader.read();
        if (img.isNull()) {
            std::fprintf(stderr, "%s: %s\n", argv[i], qPrintable(reader.errorString()));
            return 1;
        }
        if (img.format() != QImage::Format_Indexed8 && !img.hasAlphaChannel())
            img = img.convertToFormat(QImage::Format_RGB32);
        if (img.format() != QImage::Format_RGB32 && img.format() != QImage::Format_ARGB32 &&
            img.format() != QImage::Format_Indexed8) {
            // Any other layout would be drawn differently from the picture read at run time.
            std::fprintf(stderr, "%s: unexpected pixel format %d\n", argv[i], int(img.format()));
            return 1;
        }
        const QByteArray name = QFileInfo(QString::fromLocal8Bit(argv[i])).fileName().toUtf8();
        arrays += "alignas(16) const unsigned char k" + QByteArray::number(i) + "[]" + place + " = {";
        const uchar* bits = img.constBits();
        for (qsizetype b = 0; b < img.sizeInBytes(); ++b) {
            if (b % 24 == 0) arrays += "\n    ";
            arrays += QByteArray::number(bits[b]) + ',';
        }
        arrays += "};\n";
        QByteArray colours = "nullptr";
        if (!img.colorTable().isEmpty()) {
            colours = "c" + QByteArray::number(i);
            arrays += "const unsigned " + colours + "[]" + place + " = {";
            for (QRgb c : img.colorTable()) arrays += QByteArray::number(c) + "u,";
            arrays += "};\n";
        }
        table += "    {\"" + name + "\", " + QByteArray::number(img.width()) + ", " +
                 QByteArray::number(img.height()) + ", " + QByteArray::number(img.bytesPerLine()) + ", " +
                 QByteArray::number(int(img.format())) + ", k" + QByteArray::number(i) + ", " + colours +
                 ", " + QByteArray::number(img.colorCount()) + "},\n";
    }
    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(out.errorString()));
        return 1;
    }
    out.write(
        "// Made by mimosa_pack_artwork from assets/*.png; not to be edited.\n"
        "#include \"ui/common/ArtworkPixels.h\"\n\nnamespace {\n" +
        arrays + "}  // namespace\n\nconst ArtworkPixels kArtworkPixels[] = {\n" + table +
        "};\nconst int kArtworkPixelsCount = " + QByteArray::number(count) + ";\n");
    if (!out.commit()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
