#pragma once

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

    // Writes every image into the folder; returns one line per file that could not be
    // written, empty when all were.
    static std::vector<std::string> WriteAll(const QString& folder);

private:
    static void AddFormatTiles(std::vector<Entry>& entries);
    static void AddCaptionButtons(std::vector<Entry>& entries);
};

} // namespace skinimages
