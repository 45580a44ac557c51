// skin-images OUTPUT-FOLDER: draws every image of the skin package into the folder.
// skin-images --application-icons OUTPUT-FOLDER: draws the desktop's application icon.
#include "ApplicationIcons.h"
#include "ImageCatalogue.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool icons = argc == 3 && std::strcmp(argv[1], "--application-icons") == 0;
    if (argc != 2 && !icons) {
        std::fprintf(stderr, "usage: skin-images [--application-icons] OUTPUT-FOLDER\n");
        return 2;
    }
    // Fonts need a GUI application; the offscreen platform lets this run without a display.
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[argc - 1]);
    const auto failures = icons ? skinimages::ApplicationIcons::WriteAll(folder)
                                : skinimages::ImageCatalogue::WriteAll(folder);
    for (const std::string& failure : failures)
        std::fprintf(stderr, "skin-images: %s\n", failure.c_str());
    return failures.empty() ? 0 : 1;
}
