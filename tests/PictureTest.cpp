// --show LINE --picture FILE: the sheet in each format, read back with
// readers of those formats, and the files it must not write.

#include "SolveRun.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* Line = "[1]*10SW1*3NW10*5W3*2E4*12SW3*4W2*13SW6*1NE10*15SE12*9NW14*14SW7*10SE3*2E4";

class Picture : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    QByteArray Draw(const std::string& name, const std::string& line = Line, const std::string& rows = "5")
    {
        const std::string file = dir / name;
        const Outcome run = Solve({"--rows", rows, "--show", line, "--picture", file});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, Solve({"--rows", rows, "--show", line}).out); // the text replay as well
        QFile read(QString::fromStdString(file));
        EXPECT_TRUE(read.open(QIODevice::ReadOnly)) << file;
        return read.readAll();
    }

    const fs::path dir = fs::path(testing::TempDir()) / ("pegmoor-picture-" + std::to_string(getpid()));
};

TEST_F(Picture, SvgIsWellFormedWithEveryBoard)
{
    const QByteArray svg = Draw("game.svg");
    QXmlStreamReader xml(svg);
    QString root;
    QStringList texts;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (root.isEmpty()) root = xml.name().toString();
        if (xml.name() == QLatin1String("text") || xml.name() == QLatin1String("title"))
            texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(root, "svg");
    const QString all = texts.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QLatin1String(Line))) << all.toStdString();
    EXPECT_TRUE(all.contains(QLatin1String("Start: hole 1 empty")));
    EXPECT_TRUE(all.contains(QLatin1String("13. *2E4")));
}

int PdfPages(const QByteArray& pdf)
{
    const auto pages = QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)")).globalMatch(QString::fromLatin1(pdf));
    int count = 0;
    for (auto it = pages; it.hasNext(); it.next()) ++count;
    return count;
}

TEST_F(Picture, PdfIsOnePage)
{
    const QByteArray pdf = Draw("game.pdf");
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    EXPECT_EQ(PdfPages(pdf), 1);
}

// Long games on the largest boards of 64 and of 128 bits: the line wrapped
// whole, no text below 11 pixels (8.25 points, the PDF being at the sheet's
// true size), and as many pages as it takes.
TEST_F(Picture, ALongLineWrapsAndTheTextStaysReadable)
{
    for (const std::string rows : {"10", "12"}) {
        SCOPED_TRACE(rows + " rows");
        const Outcome solved = Solve({"--rows", rows, "--solve", "2"});
        ASSERT_EQ(solved.status, 0) << solved.err;
        const std::string line = solved.out.substr(0, solved.out.size() - 1);
        const QByteArray svg = Draw("long" + rows + ".svg", line, rows);
        QXmlStreamReader xml(svg);
        QString texts;
        int sizes = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            const QString size = xml.attributes().value(QLatin1String("font-size")).toString();
            if (!size.isEmpty()) {
                ++sizes;
                EXPECT_GE(size.toDouble(), 11.0) << size.toStdString();
            }
            if (xml.name() == QLatin1String("text")) texts += xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
        }
        EXPECT_GT(sizes, 100); // every caption says its size
        EXPECT_FALSE(texts.contains(QStringLiteral("…")));
        // Every jump of the line is on the sheet, in the wrapped line and in a caption.
        for (qsizetype at = 1; (at = QString::fromStdString(line).indexOf(QLatin1Char('*'), at)) > 0; ++at) {
            const QString jump = QString::fromStdString(line).mid(at).section(QLatin1Char('*'), 1, 1);
            EXPECT_GE(texts.count(QLatin1Char('*') + jump), 1) << jump.toStdString();
        }
        EXPECT_GT(PdfPages(Draw("long" + rows + ".pdf", line, rows)), 1);
    }
}

TEST_F(Picture, PngShowsTheBoardsAndTheMarks)
{
    const QByteArray png = Draw("GAME.PNG"); // the extension in any case
    QImage image;
    ASSERT_TRUE(image.loadFromData(png, "PNG"));
    EXPECT_GE(image.width(), 1200);
    EXPECT_GT(image.height(), image.width()); // four rows of boards, four to a row
    int green = 0;
    int red = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            green += c == QColor(0x1e, 0x7b, 0x3a) ? 1 : 0;
            red += c == QColor(0xc6, 0x28, 0x28) ? 1 : 0;
        }
    }
    EXPECT_GT(green, 500); // the pegs that landed
    EXPECT_GT(red, 100);   // the pegs taken
}

TEST_F(Picture, AnUnknownKindOrABadLineWritesNothing)
{
    for (const auto& [line, name] : std::vector<std::pair<std::string, std::string>>{
             {Line, "game.gif"}, {Line, "game"}, {"[1]*3W9", "game.svg"}, {"[15]", "game.png"}}) {
        const Outcome run = Solve({"--show", line, "--picture", (dir / name).string()});
        EXPECT_EQ(run.status, 2) << name;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(fs::is_empty(dir)) << name;
    }
}

TEST_F(Picture, AFileThatCannotBeWrittenIsReported)
{
    fs::create_directory(dir / "taken.svg");
    fs::create_symlink("/dev/full", dir / "full.png");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {(dir / "missing" / "game.svg").string(), "No such file or directory"},
        {(dir / "taken.svg").string(), "Is a directory"},
        {(dir / "full.png").string(), "No space left on device"},
    };
    for (const auto& [file, why] : cases) {
        const Outcome run = Solve({"--show", Line, "--picture", file});
        EXPECT_EQ(run.status, 1) << file;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "pegmoor-solve: cannot write the picture '" + file + "': " + why + "\n");
    }
    EXPECT_TRUE(fs::exists("/dev/full"));
}

} // namespace
