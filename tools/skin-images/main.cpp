// skin-images OUTPUT-FOLDER: draws every image of the skin package into the folder.
#include "ImageCatalogue.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: skin-images OUTPUT-FOLDER\n");
        return 2;
    }
    // Fonts need a GUI application; the offscreen platform lets this run without a display.
    QGuiApplication app(argc, argv);
    const auto failures = skinimages::ImageCatalogue::WriteAll(QString::fromLocal8Bit(argv[1]));
    for (const std::string& failure : failures)
        std::fprintf(stderr, "skin-images: %s\n", failure.c_str());
    return failures.empty() ? 0 : 1;
}
