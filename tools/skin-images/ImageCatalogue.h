#pragma once

#include <QDir>
#include <QImage>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace skinimages {

// Every image file of the skin package with the drawing that makes it.
class ImageCatalogue {
public:
    struct Entry {
        QString fileName;
        std::function<QImage()> draw;
    };

    static std::vector<Entry> Entries();

    // Writes every image into the folder, each once as drawn ("a.png") and once at twice
    // the pixels for high-density screens ("a@2x.png"); returns one line per file that
    // could not be written, empty when all were.
    static std::vector<std::string> WriteAll(const QString& folder);
    // The file name of an image at a pixel ratio: "a.png" at 1, "a@2x.png" at 2.
    static QString FileNameAt(const QString& fileName, int ratio);

private:
    static void WriteAt(const QDir& dir, int ratio, std::vector<std::string>& failures);
    static void AddFormatTiles(std::vector<Entry>& entries);
    static void AddCaptionButtons(std::vector<Entry>& entries);
};

} // namespace skinimages
