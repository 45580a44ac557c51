/*
 * Draws the logo afresh for each listed size and saves it as a PNG in an icon theme tree,
 * collecting the paths that failed instead of stopping at the first.
 */
#include "ApplicationIcons.h"

#include "ToolIcons.h"

#include <QDir>
#include <QSaveFile>

namespace skinimages {

const std::vector<int>& ApplicationIcons::Sizes() {
    static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
    return sizes;
}

std::vector<std::string> ApplicationIcons::WriteAll(const QString& folder) {
    std::vector<std::string> failures;
    for (int size : Sizes()) {
        const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(folder).arg(size);
        const QString path = dir + QStringLiteral("/tovanix.png");
        // QSaveFile replaces the target only on commit, so a failed write leaves an earlier icon
        // intact. The folder must exist before open, hence mkpath first.
        QSaveFile file(path);
        if (!QDir().mkpath(dir) || !file.open(QIODevice::WriteOnly) ||
            !ToolIcons::LogoAt(size).save(&file, "PNG") || !file.commit())
            failures.push_back(path.toStdString());
    }
    return failures;
}

} // namespace skinimages
