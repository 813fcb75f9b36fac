// pegmoor-play: play the peg puzzle on a triangle of 4 to 10 rows.

#include "Display.h"
#include "Geometry.h"
#include "PlayWindow.h"

#include <QApplication>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view Usage =
    "Usage: pegmoor-play [--rows N] [POSITION]\n"
    "\n"
    "Play the triangular peg puzzle on a board of 4 to 10 rows, with undo, hints that\n"
    "never lose and solutions shown on the board.\n"
    "\n"
    "  --rows N     play on a triangle of N rows (4 to 10; the last size played by default)\n"
    "  POSITION     open this position: a hole number (the start with that hole empty),\n"
    "               a move text or result line as pegmoor-solve prints it, or a picture\n"
    "               of o (peg) and . (hole), apex first\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "In the window: click a peg, then where it lands (or use the arrow keys and Space).\n"
    "Ctrl+Z undoes, Ctrl+Shift+Z redoes, H asks for a hint, S for a solution from here,\n"
    "Ctrl+C copies the game as a line that pegmoor-solve --show replays, Ctrl+V opens one.\n";


struct Arguments {
    std::optional<int> Rows;
    std::optional<std::string> Position;
    bool Help = false;
    bool Version = false;
    std::string Error;
};

std::optional<int> ParseRows(std::string_view text)
{
    int rows = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rows);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (rows < pegmoor::FewestRows || rows > pegmoor::MostRows) return std::nullopt;
    return rows;
}

// Qt has taken its own options (-platform and the like) out of argv by now.
Arguments Parse(const QStringList& words)
{
    Arguments parsed;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const std::string word = words[i].toStdString();
        if (word == "--help" || word == "-h") parsed.Help = true;
        else if (word == "--version") parsed.Version = true;
        else if (word == "--rows" || word.rfind("--rows=", 0) == 0) {
            std::string value;
            if (word == "--rows") {
                if (i + 1 >= words.size()) return {{}, {}, false, false, "--rows needs a number from 4 to 10"};
                value = words[++i].toStdString();
            } else {
                value = word.substr(7);
            }
            parsed.Rows = ParseRows(value);
            if (!parsed.Rows) return {{}, {}, false, false, "--rows takes a number from 4 to 10, not '" + value + "'"};
        } else if (word.size() > 1 && word[0] == '-' && word.find_first_not_of("0123456789", 1) != std::string::npos) {
            return {{}, {}, false, false, "unknown option '" + word + "'"};
        } else if (parsed.Position) {
            return {{}, {}, false, false, "one position at most"};
        } else {
            parsed.Position = word;
        }
    }
    return parsed;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fwrite(Usage.data(), 1, Usage.size(), stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("pegmoor-play " PEGMOOR_VERSION);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
    }
    if (!pegmoor::DisplayGiven(argc, argv)) {
        std::fputs("pegmoor-play: no display to show the window on: set DISPLAY (X11) or WAYLAND_DISPLAY, "
                   "or use pegmoor-solve, which needs none\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Pegmoor"));
    QApplication::setApplicationName(QStringLiteral("Pegmoor Play"));
    QApplication::setDesktopFileName(QStringLiteral("pegmoor-play"));

    const Arguments arguments = Parse(QApplication::arguments());
    if (!arguments.Error.empty()) {
        std::fprintf(stderr, "pegmoor-play: %s; see pegmoor-play --help\n", arguments.Error.c_str());
        return 2;
    }

    pegmoor::play::PlayWindow window;
    if (arguments.Rows) window.SetRows(*arguments.Rows);
    QString why;
    if (arguments.Position && !window.OpenText(QString::fromStdString(*arguments.Position), arguments.Rows.has_value(), &why)) {
        std::fprintf(stderr, "pegmoor-play: %s\n", why.toStdString().c_str());
        return 2;
    }
    window.show();
    const int status = QApplication::exec();
    // A hint or a solution may still be searching: it is dropped, not waited for.
    if (!window.StopWork(200)) {
        std::fflush(stdout);
        std::_Exit(status);
    }
    return status;
}
