/*
 * Pairs each output file name with a function that draws it, then renders the whole list to disk
 * twice, at one and at two device pixels per layout pixel. The list is built afresh for each pass,
 * and nothing is drawn until WriteAt calls an entry's function. Those functions are not told the
 * density: it reaches them through the ratio set on Drawing, which therefore has to be in place
 * before a pass begins. Both passes add to one list of failures, and a file that cannot be written
 * does not stop the ones after it.
 */
#include "ImageCatalogue.h"

#include "CaptionButton.h"
#include "Drawing.h"
#include "ChromeImages.h"
#include "FormatTile.h"
#include "ToolIcons.h"

#include <QDir>
#include <QSaveFile>

namespace skinimages {

namespace {

struct TileName {
    // Goes into the file name unchanged, case included: "F4V" gives video_F4V.png, which a
    // case-sensitive lookup for video_f4v.png would miss.
    const char* suffix;   // as the profile data spells it
    // Read as UTF-8, which the raised two of "MP4²" needs; a "\n" in it makes FormatTile::Draw set
    // the name on two lines.
    const char* label;    // as the tile shows it
};

} // namespace

void ImageCatalogue::AddFormatTiles(std::vector<Entry>& entries) {
    const TileName video[] = {
        {"3gp", "3GP"},  {"audio", "AUDIO"}, {"avi", "AVI"},   {"F4V", "F4V"},   {"flv", "FLV"},
        {"gif", "GIF"},  {"M4V", "M4V"},     {"mkv", "MKV"},   {"mov", "MOV"},   {"mp4", "MP4"},
        {"mp42", "MP4²"}, {"mpeg", "MPEG"},  {"MPG", "MPG"},   {"OGV", "OGV"},   {"rmvb", "RMVB"},
        {"swf", "SWF"},  {"ts", "TS"},       {"vob", "VOB"},   {"WEBM", "WEBM"}, {"wmv", "WMV"},
    };
    const TileName audio[] = {
        {"aac", "AAC"}, {"ac3", "AC3"}, {"ape", "APE"}, {"flac", "FLAC"}, {"m4a", "M4A"},
        {"m4r", "M4R"}, {"mp3", "MP3"}, {"ogg", "OGG"}, {"wav", "WAV"},   {"wma", "WMA"},
    };
    const TileName device[] = {
        {"apple", "Apple"},     {"huawei", "Huawei"}, {"OPPO", "OPPO"}, {"others", "Other"},
        // Seven letters cannot fit 32 pixels on one line legibly: the name takes two.
        {"SAMSUNG", "Sam\nsung"}, {"vivo", "vivo"},  {"xiaomi", "Xiaomi"},
    };
    // The stored function holds its own copies of family and label, because it runs after this
    // method has returned and its arrays are gone.
    auto add = [&entries](const char* prefix, const TileName& name, FormatTile::Family family) {
        const QString label = QString::fromUtf8(name.label);
        entries.push_back({QString::fromUtf8(prefix) + QString::fromUtf8(name.suffix) + ".png",
                           [family, label] { return FormatTile::Draw(family, label); }});
    };
    for (const TileName& name : video)
        add("video_", name, FormatTile::Family::Video);
    for (const TileName& name : audio)
        add("audio_", name, FormatTile::Family::Audio);
    for (const TileName& name : device)
        add("device_", name, FormatTile::Family::Device);
}

void ImageCatalogue::AddCaptionButtons(std::vector<Entry>& entries) {
    using Glyph = CaptionButton::Glyph;
    using State = CaptionButton::State;
    // Each prefix is joined with each state below, five by three, so 15 files: "close1_" with
    // "hover" makes close1_hover.png.
    const std::pair<const char*, Glyph> sets[] = {
        {"mainmenu_", Glyph::MainMenu}, {"minsize_", Glyph::Minimise}, {"maximize_", Glyph::Maximise},
        {"normal_", Glyph::Restore},    {"close1_", Glyph::Close},
    };
    const std::pair<const char*, State> states[] = {
        {"normal", State::Normal}, {"hover", State::Hover}, {"press", State::Press}};
    for (const auto& [prefix, glyph] : sets) {
        for (const auto& [suffix, state] : states) {
            entries.push_back({QString::fromUtf8(prefix) + suffix + ".png",
                               // Init-captures: the fuzz tree's clang cannot capture bindings.
                               [g = glyph, s = state] { return CaptionButton::Draw(g, s); }});
        }
    }
}

std::vector<ImageCatalogue::Entry> ImageCatalogue::Entries() {
    std::vector<Entry> entries;
    AddFormatTiles(entries);
    AddCaptionButtons(entries);
    entries.push_back({"logo.png", ToolIcons::Logo});
    entries.push_back({"skin_dot200.png", ToolIcons::NewVersionDot});
    entries.push_back({"pageConvert.png", ToolIcons::ConvertTab});
    entries.push_back({"pageSetting.png", ToolIcons::SettingTab});
    entries.push_back({"step_down.png", ToolIcons::StepDown});
    entries.push_back({"step_up.png", ToolIcons::StepUp});
    entries.push_back({"hoverArrow.png", ToolIcons::TabArrow});
    entries.push_back({"new.png", ToolIcons::CheckUpdate});
    entries.push_back({"search.png", ToolIcons::Search});
    entries.push_back({"edit_black.png", ToolIcons::EditPencil});
    entries.push_back({"openfile.png", ToolIcons::OpenFolder});
    entries.push_back({"convertto.png", ToolIcons::ConvertArrow});
    entries.push_back({"preview_audio.png", ToolIcons::AudioPreview});
    entries.push_back({"menu_bk.png", ChromeImages::MenuBackground});
    // The ".bmp" ending is more than a name: WriteAt chooses the file format by it, and such an
    // image loses its alpha.
    entries.push_back({"border_h.bmp", ChromeImages::HorizontalRule});
    entries.push_back({"border_v.bmp", ChromeImages::VerticalRule});
    // CheckBox needs to be told its state, so a lambda binds the argument to fit the argument-free
    // draw function of an Entry.
    entries.push_back({"checkbox_checked.png", [] { return ChromeImages::CheckBox(true); }});
    entries.push_back({"checkbox_unchecked.png", [] { return ChromeImages::CheckBox(false); }});
    entries.push_back({"list_header_bg.png", ChromeImages::ListHeader});
    entries.push_back({"combo.png", ChromeImages::ComboStates});
    entries.push_back({"scrollbar_v.png", ChromeImages::VerticalScrollBar});
    return entries;
}

std::vector<std::string> ImageCatalogue::WriteAll(const QString& folder) {
    std::vector<std::string> failures;
    // Creates missing parent folders too and succeeds when the folder already exists. Stopping
    // here gives one message instead of one for every image.
    if (!QDir().mkpath(folder)) {
        failures.push_back("cannot create " + folder.toStdString());
        return failures;
    }
    const QDir dir(folder);
    for (int ratio : {1, 2}) {
        Drawing::SetPixelRatio(ratio);
        WriteAt(dir, ratio, failures);
    }
    // The ratio is shared by the whole process, so it goes back to 1 for anything drawn
    // afterwards.
    Drawing::SetPixelRatio(1);
    return failures;
}

QString ImageCatalogue::FileNameAt(const QString& fileName, int ratio) {
    if (ratio <= 1)
        return fileName;
    // Splits at the last dot, so the ending stays last: "close1_hover.png" at 2 has its dot at 12
    // and becomes "close1_hover" + "@2x" + ".png". A name without a dot gets the suffix at its
    // end.
    const int dot = fileName.lastIndexOf('.');
    const QString suffix = QStringLiteral("@%1x").arg(ratio);
    return dot < 0 ? fileName + suffix : fileName.left(dot) + suffix + fileName.mid(dot);
}

void ImageCatalogue::WriteAt(const QDir& dir, int ratio, std::vector<std::string>& failures) {
    for (const Entry& entry : Entries()) {
        const bool bitmap = entry.fileName.endsWith(".bmp");
        const QString fileName = FileNameAt(entry.fileName, ratio);
        QImage image = entry.draw();
        // The BMP files are plain 24-bit bitmaps; everything else keeps its alpha in a PNG.
        if (bitmap)
            image = image.convertToFormat(QImage::Format_RGB888);
        else
            image = image.convertToFormat(QImage::Format_ARGB32);
        // Written through a temporary file so an interrupted build never leaves half an image.
        QSaveFile file(dir.filePath(fileName));
        // The order matters: commit() is what puts the temporary file in place of the real one.
        // When open or save fails it is not reached, and the file object discards what was
        // written, leaving an earlier image as it was.
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, bitmap ? "BMP" : "PNG") ||
            !file.commit()) {
            failures.push_back(fileName.toStdString() + ": " + file.errorString().toStdString());
        }
    }
}

} // namespace skinimages
