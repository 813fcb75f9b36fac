// Thousands of random mutations of valid inputs for every parser of outside
// input: a hole, a result line, a move text, a picture, a picture file name,
// whole command lines and the files of a checkpoint. Each is either accepted, with a result checked
// here against the lattice board, or refused with a message; never anything
// else. The generator starts from a fixed value, so every run is the same.

#include "Arguments.h"
#include "Bits.h"
#include "Checkpoint.h"
#include "LineCollector.h"
#include "Position.h"
#include "Replay.h"
#include "ReplayPicture.h"
#include "SolveRun.h"
#include "Games.h"
#include "Triangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Rounds = 3000;

// Characters that inputs are made of, and some that they must never be.
const std::string Alphabet = std::string("0123456789[]*ENSWo./ \t\n-+xO") + '\0' + "\x1b\x7f\xc3\xa9\xff";

class Mutator {
public:
    explicit Mutator(unsigned start) : random_(start) {}

    std::string Mutate(std::string text)
    {
        const int edits = Pick(1, 4);
        for (int i = 0; i < edits; ++i) {
            const auto at = static_cast<std::size_t>(Pick(0, static_cast<int>(text.size())));
            switch (Pick(0, 5)) {
            case 0: if (at < text.size()) text.erase(at, 1); break;
            case 1: text.insert(at, 1, Alphabet[static_cast<std::size_t>(Pick(0, static_cast<int>(Alphabet.size()) - 1))]); break;
            case 2: if (at < text.size()) text[at] = Alphabet[static_cast<std::size_t>(Pick(0, static_cast<int>(Alphabet.size()) - 1))]; break;
            case 3: text.insert(at, text.substr(at, static_cast<std::size_t>(Pick(1, 8)))); break; // a piece twice
            case 4: if (at + 1 < text.size()) std::swap(text[at], text[at + 1]); break;
            default: text.erase(at, static_cast<std::size_t>(Pick(1, 8))); break;
            }
        }
        return text;
    }

    template <typename T>
    const T& OneOf(const std::vector<T>& items)
    {
        return items[static_cast<std::size_t>(Pick(0, static_cast<int>(items.size()) - 1))];
    }

    int Pick(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }

private:
    std::mt19937 random_;
};

// Valid lines: on 15 holes the result lines of a few starts; on any board,
// games played at random from random starts. With and without their counts.
std::vector<std::string> ValidLines(const triangle::Lattice& on = triangle::Classic())
{
    std::vector<std::string> lines;
    if (on.Rows() == 5) {
        for (int hole : {1, 3, 7, 11, 15})
            for (const auto& line : pegmoor::Solve(hole).Lines) lines.push_back(line);
    }
    std::mt19937 random(static_cast<unsigned>(on.Rows()));
    for (int game = 0; game < 100; ++game) {
        games::Board board = on.Start(std::uniform_int_distribution(1, on.Holes())(random));
        std::string moves;
        for (;;) {
            std::vector<const triangle::Move*> legal;
            for (const auto& m : on.Moves())
                if (triangle::CanMake(board, m)) legal.push_back(&m);
            if (legal.empty() || std::uniform_int_distribution(0, 9)(random) == 0) break;
            const auto& m = *legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(random)];
            board = triangle::Make(board, m);
            moves += triangle::Text(m);
        }
        if (!moves.empty()) lines.push_back("[" + std::to_string(games::PegCount(board)) + "]" + moves);
    }
    const std::size_t counted = lines.size();
    for (std::size_t i = 0; i < counted; ++i) lines.push_back(lines[i].substr(lines[i].find(']') + 1));
    lines.erase(std::remove(lines.begin(), lines.end(), ""), lines.end());
    return lines;
}

bool Printable(const std::string& message)
{
    return std::all_of(message.begin(), message.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x7f;
    });
}

void ExpectGoodMessage(const std::string& error, const std::string& input)
{
    EXPECT_FALSE(error.empty()) << input;
    EXPECT_TRUE(Printable(error)) << error;
    EXPECT_LT(error.size(), 1000u);
}

// Decimal digits as a number, or nothing; anything above 999 reads as 1000.
std::optional<int> Number(const std::string& digits)
{
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int value = 0;
    for (const char c : digits) value = std::min(value * 10 + (c - '0'), 1000);
    return value;
}

// The line read here on the lattice: its start (the full board less the
// first jump's target) and its end, or nothing when it is not a line.
std::optional<std::pair<games::Board, games::Board>> ModelReplay(const std::string& line,
                                                                 const triangle::Lattice& on = triangle::Classic())
{
    std::string moves = line;
    std::optional<int> count;
    if (!moves.empty() && moves.front() == '[') {
        const auto close = moves.find(']');
        if (close == std::string::npos) return std::nullopt;
        count = Number(moves.substr(1, close - 1));
        if (!count) return std::nullopt;
        moves.erase(0, close + 1);
    }
    const auto made = games::MovesOf(moves, on);
    if (!moves.starts_with('*') || made.empty()) return std::nullopt;
    const games::Board start = on.Full() & ~triangle::Bit(made.front()->to);
    const auto end = games::Play(moves, start, on);
    if (!end || (count && *count != games::PegCount(*end))) return std::nullopt;
    return std::make_pair(start, *end);
}

class RandomInputOn : public testing::TestWithParam<int> {};

TEST_P(RandomInputOn, ResultLines)
{
    const triangle::Lattice& on = triangle::Lattice::Of(GetParam());
    Mutator mutate(1);
    const auto lines = ValidLines(on);
    for (int round = 0; round < Rounds; ++round) {
        const std::string line = mutate.Mutate(mutate.OneOf(lines));
        const pegmoor::Replay replay = pegmoor::ReplayLine(line, on.Rows());
        const auto expected = ModelReplay(line, on);
        if (!replay.Error.empty()) {
            ExpectGoodMessage(replay.Error, line);
            EXPECT_FALSE(expected) << "refused: " << line;
            continue;
        }
        ASSERT_TRUE(expected) << "accepted: " << line;
        EXPECT_EQ(replay.Start, expected->first) << line;
        EXPECT_EQ(replay.Steps.back().After, expected->second) << line;
    }
}

// A picture read here: marks in the order apex first, row by row from the left.
std::optional<games::Board> ModelPicture(const std::string& text, const triangle::Lattice& on = triangle::Classic())
{
    std::vector<bool> marks;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '/') continue;
        if (c != 'o' && c != '.') return std::nullopt;
        marks.push_back(c == 'o');
    }
    if (marks.size() != static_cast<std::size_t>(on.Holes())) return std::nullopt;
    games::Board board = 0;
    std::size_t at = 0;
    for (int y = on.Rows() - 1; y >= 0; --y)
        for (int x = 0; x + y < on.Rows(); ++x)
            if (marks[at++]) board |= triangle::Bit(on.HoleAt({x, y}));
    return board;
}

std::optional<games::Board> ModelHole(const std::string& text, const triangle::Lattice& on = triangle::Classic())
{
    const auto hole = Number(text);
    if (!hole || *hole < 1 || *hole > on.Holes()) return std::nullopt;
    return on.Start(*hole);
}

TEST_P(RandomInputOn, Positions)
{
    const triangle::Lattice& on = triangle::Lattice::Of(GetParam());
    const pegmoor::cli::BoardChoice board{on.Rows(), true};
    Mutator mutate(2);
    std::vector<std::string> valid = {"1", "7", std::to_string(on.Holes()), on.Picture(on.Start(1)),
                                      on.Picture(on.Start(on.Holes())), pegmoor::DrawBoard(on.Start(2), on.Rows())};
    const auto lines = ValidLines(on);
    for (int i = 0; i < 40; ++i) valid.push_back(mutate.OneOf(lines));

    int accepted = 0;
    for (int round = 0; round < Rounds; ++round) {
        const std::string text = mutate.Mutate(mutate.OneOf(valid));
        const pegmoor::cli::ParsedPosition position = pegmoor::cli::ParsePosition(text, board);
        std::optional<games::Board> expected;
        if (!text.empty() && (text.front() == '[' || text.front() == '*')) {
            if (const auto replay = ModelReplay(text, on)) expected = replay->second;
        } else if (!text.empty() && (std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '-' || text.front() == '+')) {
            expected = ModelHole(text, on);
        } else {
            expected = ModelPicture(text, on);
        }

        if (!position.Error.empty()) {
            ExpectGoodMessage(position.Error, text);
            EXPECT_FALSE(expected) << "refused: " << text;
            continue;
        }
        ++accepted;
        ASSERT_TRUE(expected) << "accepted: " << text;
        EXPECT_EQ(position.Board, *expected) << text;
    }
    EXPECT_GT(accepted, Rounds / 50); // the mutations do not only make rubbish
}

INSTANTIATE_TEST_SUITE_P(Sizes, RandomInputOn, testing::Values(4, 5, 6, 10),
                         [](const auto& size) { return std::to_string(size.param) + "Rows"; });

// On 12 rows, whose positions take 128 bits (the lattice's masks are 64):
// games played at random and mutated, read by pegmoor-solve's parser and by
// the lattice's moves played here on 128-bit boards.
TEST(RandomInput, ResultLinesOfTwelveRows)
{
    using pegmoor::Wide;
    const triangle::Lattice& on = triangle::Lattice::Of(12);
    const auto bit = [](int hole) { return Wide{1} << hole; };
    const Wide full = ((Wide{1} << on.Holes()) - 1) << 1;
    const auto fits = [&](Wide board, const triangle::Move& m) {
        return (board & bit(m.from)) != 0 && (board & bit(m.over)) != 0 && (board & bit(m.to)) == 0;
    };
    std::mt19937 random(12);
    std::vector<std::string> lines;
    for (int game = 0; game < 60; ++game) {
        Wide board = full & ~bit(std::uniform_int_distribution(1, on.Holes())(random));
        std::string moves;
        for (;;) {
            std::vector<const triangle::Move*> legal;
            for (const auto& m : on.Moves())
                if (fits(board, m)) legal.push_back(&m);
            if (legal.empty() || std::uniform_int_distribution(0, 4)(random) == 0) break;
            const auto& m = *legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(random)];
            board ^= bit(m.from) | bit(m.over) | bit(m.to);
            moves += triangle::Text(m);
        }
        lines.push_back("[" + std::to_string(pegmoor::bits::Count(board)) + "]" + moves);
        lines.push_back(moves);
    }
    Mutator mutate(12);
    int accepted = 0;
    for (int round = 0; round < Rounds; ++round) {
        const std::string line = mutate.Mutate(mutate.OneOf(lines));
        // The model: an optional count, then moves the lattice names, each legal where it is made.
        std::optional<std::pair<Wide, Wide>> expected;
        std::string moves = line;
        std::optional<int> count;
        bool counted = true;
        if (!moves.empty() && moves.front() == '[') {
            const auto close = moves.find(']');
            count = close == std::string::npos ? std::nullopt : Number(moves.substr(1, close - 1));
            counted = count.has_value();
            if (counted) moves.erase(0, close + 1);
        }
        const auto made = games::MovesOf(moves, on);
        if (counted && moves.starts_with('*') && !made.empty()) {
            const Wide start = full & ~bit(made.front()->to);
            Wide board = start;
            bool legal = true;
            for (const triangle::Move* m : made) {
                legal = legal && fits(board, *m);
                board ^= bit(m->from) | bit(m->over) | bit(m->to);
            }
            if (legal && (!count || *count == pegmoor::bits::Count(board))) expected = std::make_pair(start, board);
        }
        const pegmoor::Replay replay = pegmoor::ReplayLine(line, 12);
        if (!replay.Error.empty()) {
            ExpectGoodMessage(replay.Error, line);
            EXPECT_FALSE(expected) << "refused: " << line;
            continue;
        }
        ++accepted;
        ASSERT_TRUE(expected) << "accepted: " << line;
        EXPECT_TRUE(replay.Start == expected->first && replay.Steps.back().After == expected->second) << line;
    }
    // Most edits of a line leave no line, but not all: both ways are tried.
    EXPECT_GT(accepted, Rounds / 100);
}

TEST(RandomInput, Holes)
{
    Mutator mutate(3);
    const std::vector<std::string> valid = {"1", "9", "10", "15", "07"};
    for (int round = 0; round < Rounds; ++round) {
        const std::string text = mutate.Mutate(mutate.OneOf(valid));
        const auto hole = pegmoor::cli::ParseHole(text);
        const auto expected = ModelHole(text);
        if (hole.Error.empty()) {
            ASSERT_TRUE(expected) << "accepted: " << text;
            EXPECT_EQ(hole.Board, *expected);
        } else {
            ExpectGoodMessage(hole.Error, text);
            EXPECT_FALSE(expected) << "refused: " << text;
        }
    }
}

TEST(RandomInput, PictureFileNames)
{
    Mutator mutate(4);
    const std::vector<std::string> valid = {"game.svg", "out/replay.pdf", "x.PNG", ".png", "a.b.svg"};
    for (int round = 0; round < Rounds; ++round) {
        const std::string name = mutate.Mutate(mutate.OneOf(valid));
        std::string extension = name.substr(name.rfind('.') == std::string::npos ? name.size() : name.rfind('.') + 1);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        const bool known = name.find('.') != std::string::npos &&
                           (extension == "svg" || extension == "pdf" || extension == "png");
        EXPECT_EQ(pegmoor::PictureFormatOf(name).has_value(), known) << name;

        const auto parsed = pegmoor::cli::ParseArguments(std::vector<std::string_view>{"--show", "*3W1", "--picture", name});
        if (known) EXPECT_EQ(parsed.Error, "") << name;
        else ExpectGoodMessage(parsed.Error, name);
    }
}

TEST(RandomInput, CommandLines)
{
    Mutator mutate(5);
    const std::vector<std::string> words = {"--from", "--hint", "--fewest", "--show", "--stats", "--help",
                                            "--version", "--picture", "-h", "3", "11", "o/oo/ooo/oooo/.oooo",
                                            "*3W1*10SE3", "[13]*3W1", "game.gif", "--", "-", "--rows", "--rows",
                                            "4", "6", "10", "o/oo/ooo/oooo/ooooo/.ooooo", "--solve", "--finish",
                                            "--finish", "--memory", "4G", "1k", "9", "--rows=6", "--fewest=3",
                                            "--memory=1.5G", "--finish=9", "--from=*3W1", "--shortest", "--time", "5m",
                                            "--time=1h", "0s", "--checkpoint", "kept", "--checkpoint="};
    for (int round = 0; round < Rounds / 3; ++round) {
        std::vector<std::string> args(static_cast<std::size_t>(mutate.Pick(0, 5)));
        for (auto& arg : args) arg = mutate.Pick(0, 3) == 0 ? mutate.Mutate(mutate.OneOf(words)) : mutate.OneOf(words);
        // Nothing is written to files here, the full table of every start is left to its own test,
        // and so are the searches of 7 rows and more, which take seconds.
        const auto Has = [&](const char* word) { return std::find(args.begin(), args.end(), word) != args.end(); };
        const auto rows = std::find(args.begin(), args.end(), "--rows");
        const bool large = rows != args.end() && rows + 1 != args.end() && rows[1] != "4" && rows[1] != "6" &&
                           rows[1] != "5";
        if (Has("--picture") || Has("--stats") || large) continue;

        std::string call;
        for (const auto& arg : args) call += " " + arg;
        const Outcome run = Solve(args);
        if (run.status == 0) {
            EXPECT_FALSE(run.out.empty()) << call;
            EXPECT_EQ(run.err, "") << call;
            continue;
        }
        EXPECT_EQ(run.out, "") << call;
        const std::string& message = run.err;
        ASSERT_TRUE(message.starts_with("pegmoor-solve: ")) << message;
        const auto firstLine = message.substr(0, message.find('\n'));
        ExpectGoodMessage(firstLine, call);
        if (run.status == 2) {
            EXPECT_EQ(message.substr(firstLine.size()), "\nTry 'pegmoor-solve --help' for more information.\n");
        } else {
            // No game does what was asked (3), or the memory limit stopped the search (1).
            EXPECT_TRUE(run.status == 3 || (run.status == 1 && Has("--memory"))) << call << "\n" << message;
            EXPECT_EQ(message, firstLine + "\n");
        }
    }
}

// A checkpoint's state and level files, damaged at random: refused with a
// message naming the file, or, where the damage undid itself, read as written.
TEST(RandomInput, CheckpointFiles)
{
    Mutator mutate(6);
    namespace fs = std::filesystem;
    std::string name = (fs::temp_directory_path() / "pegmoor-random-XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    const pegmoor::Checkpoint keep(name, "rows 9, fewest moves from hole 43", 1, 2);
    pegmoor::CheckpointState state;
    state.Step = 12;
    state.Levels = 1;
    state.Sizes = {1, 27871};
    state.Own = {0, 13912};
    state.AtLeast = 15;
    state.Best = 16;
    state.BestLine = "[1]*36NE43*45SW40";
    state.BackBranching = 151.25;
    const std::string text = keep.StateText("to-9", state);
    for (int round = 0; round < Rounds; ++round) {
        const std::string damaged = mutate.Mutate(text);
        try {
            const pegmoor::CheckpointState back = keep.ParseState("to-9", damaged, "the-file");
            EXPECT_EQ(keep.StateText("to-9", back), text) << damaged;
        } catch (const pegmoor::CheckpointError& refused) {
            EXPECT_TRUE(std::string(refused.what()).starts_with("the-file is damaged (line ")) << refused.what();
        }
    }
    // A level of a few positions, two words each.
    const std::vector<std::uint64_t> words{0x6, 0x2, 0x30, 0x10, 0x1C0, 0x40};
    {
        pegmoor::Checkpoint::LevelOut out(keep, "to-9", 1, 3, 2);
        for (std::size_t at = 0; at < words.size(); at += 2) out.Put(&words[at]);
        out.Finish();
    }
    const fs::path file = fs::path(name) / "to-9.rank-1.level-1";
    std::string whole;
    {
        std::ifstream in(file, std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (int round = 0; round < Rounds / 3; ++round) {
        const std::string damaged = mutate.Mutate(whole);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
        std::vector<std::uint64_t> read;
        try {
            keep.ReadLevel("to-9", 1, 3, 2, [&](const std::uint64_t* entry) { read.insert(read.end(), entry, entry + 2); });
            EXPECT_EQ(read, words);
        } catch (const pegmoor::CheckpointError& refused) {
            EXPECT_NE(std::string(refused.what()).find(file.string()), std::string::npos) << refused.what();
        }
    }
    fs::remove_all(name);
}

} // namespace
