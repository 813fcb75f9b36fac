#include "Checkpoint.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <system_error>

namespace pegmoor {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view StateKind = "pegmoor-solve checkpoint 3";
constexpr std::string_view LevelKind = "pegmoor-solve level 1";
constexpr std::string_view QuestionKind = "pegmoor-solve question 1";

// A hash of the words, to tell a damaged file from a written one; a file's
// sum runs on from Start over its chunks, whole words each but the last.
constexpr std::uint64_t Start = 0xCBF29CE484222325ULL;
std::uint64_t Sum(std::uint64_t hash, const char* bytes, std::size_t count)
{
    std::size_t at = 0;
    for (; at + 8 <= count; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        hash = (hash ^ word) * 0x100000001B3ULL;
        hash ^= hash >> 29;
    }
    for (; at < count; ++at) hash = (hash ^ static_cast<unsigned char>(bytes[at])) * 0x100000001B3ULL;
    return hash;
}

std::string Hex(std::uint64_t value)
{
    char text[17];
    const auto end = std::to_chars(text, text + sizeof text, value, 16).ptr;
    return std::string(text, end);
}

std::string Exact(double value)
{
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::hex).ptr;
    return std::string(text, end);
}

std::string ErrorOf(int error)
{
    return std::strerror(error);
}

// Writes the whole of `bytes` to `out`, the file `name`.
void PutAll(int out, const fs::path& name, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t wrote = ::write(out, bytes, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) throw CheckpointError("cannot write " + name.string() + ": " + ErrorOf(wrote < 0 ? errno : EIO));
        bytes += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
}

// Syncs and closes `out`, written as `beside`, then renames it to `file`
// and syncs the folder: the name holds the old file or the new, whole.
void Settle(int out, const fs::path& beside, const fs::path& file)
{
    const bool synced = ::fsync(out) == 0;
    const int error = errno;
    if (::close(out) != 0 || !synced) throw CheckpointError("cannot write " + beside.string() + ": " + ErrorOf(synced ? errno : error));
    std::error_code failed;
    fs::rename(beside, file, failed);
    if (failed) throw CheckpointError("cannot write " + file.string() + ": " + failed.message());
    const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

// Writes `text` as `file`, beside it first.
void WriteWhole(const fs::path& file, const std::string& text)
{
    const fs::path beside = fs::path(file).concat(".new");
    const int out = ::open(beside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) throw CheckpointError("cannot write " + beside.string() + ": " + ErrorOf(errno));
    try {
        PutAll(out, beside, text.data(), text.size());
    } catch (...) {
        ::close(out);
        throw;
    }
    Settle(out, beside, file);
}

std::optional<std::string> ReadWhole(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream all;
    all << in.rdbuf();
    return std::move(all).str();
}

// Reads the lines of a file's text one after the other, each "key value".
class Lines {
public:
    Lines(std::string_view text, const std::string& file) : text_(text), file_(file) {}

    [[noreturn]] void Damaged(std::string_view what) const
    {
        throw CheckpointError(file_ + " is damaged (line " + std::to_string(line_) + ": " + std::string(what) + ")");
    }

    std::string_view Next()
    {
        const auto end = text_.find('\n', at_);
        if (end == std::string_view::npos) Damaged("the file ends too soon");
        const std::string_view line = text_.substr(at_, end - at_);
        at_ = end + 1;
        ++line_;
        return line;
    }

    // The value of the next line, which must be `key`.
    std::string_view Value(std::string_view key)
    {
        const std::string_view line = Next();
        if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ' ')
            Damaged(std::string(key) + " was expected");
        return line.substr(key.size() + 1);
    }

    template <typename Number>
    Number Integer(std::string_view key, Number least, Number most)
    {
        const std::string_view text = Value(key);
        Number value{};
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc{} || end != text.data() + text.size() || value < least || value > most)
            Damaged(std::string(key) + " is not a number of the range it takes");
        return value;
    }

    std::uint64_t Hexadecimal(std::string_view key)
    {
        const std::string_view text = Value(key);
        std::uint64_t value{};
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
        if (error != std::errc{} || end != text.data() + text.size()) Damaged(std::string(key) + " is not a hexadecimal number");
        return value;
    }

    double Real(std::string_view key)
    {
        const std::string_view text = Value(key);
        double value{};
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::hex);
        if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value) || value <= 0)
            Damaged(std::string(key) + " is not a positive number");
        return value;
    }

    bool Flag(std::string_view key) { return Integer<int>(key, 0, 1) == 1; }

    std::vector<std::uint64_t> Numbers(std::string_view key, std::size_t count)
    {
        std::string_view text = Value(key);
        std::vector<std::uint64_t> values;
        while (!text.empty()) {
            const auto space = text.find(' ');
            const std::string_view word = text.substr(0, space);
            std::uint64_t value{};
            const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
            if (error != std::errc{} || end != word.data() + word.size()) Damaged(std::string(key) + " holds a word that is no number");
            values.push_back(value);
            text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
        }
        if (values.size() != count) Damaged(std::string(key) + " holds another number of values than the levels");
        return values;
    }

    std::size_t At() const { return at_; }

private:
    std::string_view text_;
    std::string file_;
    std::size_t at_ = 0;
    int line_ = 0;
};

// A text that stands on one line of a file: none holds a line break.

std::string OneLine(std::string_view text)
{
    if (text.empty()) return "-";
    std::string line(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

std::string FromOneLine(std::string_view text)
{
    return text == "-" ? std::string{} : std::string(text);
}

std::string Joined(const std::vector<std::uint64_t>& values)
{
    std::string text;
    for (const std::uint64_t value : values) {
        if (!text.empty()) text += ' ';
        text += std::to_string(value);
    }
    return text;
}

// The lines every file of a rank's search begins with, as Header writes them.
void ReadHeader(Lines& lines, std::string_view kind, std::string_view question, int ranks, int rank, std::string_view search)
{
    if (lines.Next() != kind) lines.Damaged("it does not begin as " + std::string(kind));
    if (lines.Value("question") != OneLine(question)) lines.Damaged("it is of another question");
    if (lines.Integer<int>("ranks", 1, std::numeric_limits<int>::max()) != ranks) lines.Damaged("it is of another number of ranks");
    if (lines.Integer<int>("rank", 0, std::numeric_limits<int>::max()) != rank) lines.Damaged("it is another rank's");
    if (lines.Value("search") != search) lines.Damaged("it is of another search");
}

} // namespace

Checkpoint::Checkpoint(std::filesystem::path folder, std::string question, int rank, int ranks)
    : folder_(std::move(folder)), question_(std::move(question)), rank_(rank), ranks_(ranks)
{
}

std::string Checkpoint::Header(std::string_view kind, std::string_view search) const
{
    std::string head(kind);
    head += "\nquestion " + OneLine(question_) + "\nranks " + std::to_string(ranks_) + "\nrank " + std::to_string(rank_) + '\n';
    if (!search.empty()) head += "search " + std::string(search) + '\n';
    return head;
}

std::filesystem::path Checkpoint::File(std::string_view search, std::string_view what) const
{
    std::string name(search);
    if (!name.empty()) name += '.';
    name += "rank-" + std::to_string(rank_) + '.' + std::string(what);
    return folder_ / name;
}

std::string Checkpoint::Refusal() const
{
    if (!OnDisk()) return {};
    std::error_code failed;
    fs::create_directories(folder_, failed);
    if (failed) return "cannot make the checkpoint folder " + folder_.string() + ": " + failed.message();
    const fs::path mine = File({}, "question");
    const std::string head = Header(QuestionKind, {});
    if (const auto kept = ReadWhole(mine)) {
        if (*kept == head) return {};
        Lines lines(*kept, mine.string());
        try {
            if (lines.Next() != QuestionKind) return mine.string() + " is not a checkpoint of pegmoor-solve";
            const std::string_view question = lines.Value("question");
            if (question != OneLine(question_))
                return "the checkpoint in " + folder_.string() + " is of another question (" + std::string(question) +
                       "): give another folder, or empty this one";
            const int ranks = lines.Integer<int>("ranks", 1, std::numeric_limits<int>::max());
            if (ranks != ranks_)
                return "the checkpoint in " + folder_.string() + " was kept by a job of " + std::to_string(ranks) +
                       (ranks == 1 ? " rank" : " ranks") + ": go on with " + std::to_string(ranks) + (ranks == 1 ? " rank" : " ranks") +
                       ", or give another folder";
        } catch (const CheckpointError& damaged) {
            return damaged.what();
        }
        return mine.string() + " is damaged";
    }
    try {
        WriteWhole(mine, head);
    } catch (const CheckpointError& unwritten) {
        return unwritten.what();
    }
    return {};
}

std::string Checkpoint::StateText(std::string_view search, const CheckpointState& state) const
{
    std::string text = Header(StateKind, search);
    const auto put = [&](std::string_view key, const std::string& value) { text += std::string(key) + ' ' + value + '\n'; };
    put("step", std::to_string(state.Step));
    put("levels", std::to_string(state.Levels));
    put("sizes", Joined(state.Sizes));
    put("own", Joined(state.Own));
    put("most-pegs", std::to_string(state.MostPegs));
    put("back-branching", Exact(state.BackBranching));
    put("back-done", state.BackDone ? "1" : "0");
    put("back-full", state.BackFull ? "1" : "0");
    put("at-least", std::to_string(state.AtLeast));
    put("best", std::to_string(state.Best));
    put("best-start", std::to_string(state.BestStart));
    put("best-finish", std::to_string(state.BestFinish));
    put("best-line", OneLine(state.BestLine));
    put("last-nodes", std::to_string(state.LastNodes));
    put("last-depth", std::to_string(state.LastDepth));
    put("forward-growth", Exact(state.ForwardGrowth));
    put("guided", std::to_string(state.Guided));
    put("sweep-limit", std::to_string(state.Sweep.Limit));
    put("sweep-from", std::to_string(state.Sweep.From));
    put("sweep-depth", std::to_string(state.Sweep.Depth));
    put("sweep-own", Joined(state.Sweep.Own));
    put("sweep-cut", state.Sweep.Cut ? "1" : "0");
    put("spare-limit", std::to_string(state.Spare.Limit));
    put("spare-stored", std::to_string(state.Spare.Stored));
    put("spare-place", std::to_string(state.Spare.Place));
    put("spare-from", std::to_string(state.Spare.From));
    put("spare-batch", std::to_string(state.Spare.Batch));
    put("ended", state.Ended == CheckpointState::End::Found        ? "found"
                 : state.Ended == CheckpointState::End::Impossible ? "impossible"
                                                                   : "none");
    put("moves", std::to_string(state.Moves));
    put("why", OneLine(state.Why));
    put("sum", Hex(Sum(Start, text.data(), text.size())));
    return text;
}

CheckpointState Checkpoint::ParseState(std::string_view search, std::string_view text, const std::string& file) const
{
    Lines lines(text, file);
    ReadHeader(lines, StateKind, question_, ranks_, rank_, search);
    CheckpointState state;
    constexpr int Most = 1 << 12; // far more moves, pegs and levels than any board has
    state.Step = lines.Integer<std::uint64_t>("step", 1, std::numeric_limits<std::uint64_t>::max());
    state.Levels = lines.Integer<int>("levels", 0, 255);
    state.Sizes = lines.Numbers("sizes", static_cast<std::size_t>(state.Levels) + 1);
    state.Own = lines.Numbers("own", static_cast<std::size_t>(state.Levels) + 1);
    for (std::size_t level = 0; level < state.Own.size(); ++level)
        if (state.Own[level] > state.Sizes[level]) lines.Damaged("a rank's share of a level is more than the level");
    state.MostPegs = lines.Integer<int>("most-pegs", 1, Most);
    state.BackBranching = lines.Real("back-branching");
    state.BackDone = lines.Flag("back-done");
    state.BackFull = lines.Flag("back-full");
    state.AtLeast = lines.Integer<int>("at-least", 0, Most);
    state.Best = lines.Integer<int>("best", 0, Most);
    state.BestStart = lines.Integer<int>("best-start", 0, Most);
    state.BestFinish = lines.Integer<int>("best-finish", 0, Most);
    state.BestLine = FromOneLine(lines.Value("best-line"));
    if ((state.Best == 0) != state.BestLine.empty()) lines.Damaged("a best game needs its line, and a line its moves");
    state.LastNodes = lines.Integer<std::uint64_t>("last-nodes", 0, std::numeric_limits<std::uint64_t>::max());
    state.LastDepth = lines.Integer<int>("last-depth", 0, Most);
    state.ForwardGrowth = lines.Real("forward-growth");
    state.Guided = lines.Integer<int>("guided", -1, state.Levels);
    CheckpointSweep& sweep = state.Sweep;
    sweep.Limit = lines.Integer<int>("sweep-limit", 0, Most);
    sweep.From = lines.Integer<int>("sweep-from", 0, Most);
    sweep.Depth = lines.Integer<int>("sweep-depth", 0, Most);
    // Kept only after a move it finished, within the limit being searched.
    const bool none = sweep.Limit == 0 && sweep.From == 0 && sweep.Depth == 0;
    const bool within = sweep.Limit == state.AtLeast && sweep.From < sweep.Depth && sweep.Depth < sweep.Limit;
    if (!none && !within) lines.Damaged("a search forwards kept is not within the limit under way");
    sweep.Own = lines.Numbers("sweep-own", static_cast<std::size_t>(sweep.Depth - sweep.From));
    sweep.Cut = lines.Flag("sweep-cut");
    CheckpointSpare& spare = state.Spare;
    spare.Limit = lines.Integer<int>("spare-limit", 0, Most);
    spare.Stored = lines.Integer<int>("spare-stored", 0, Most);
    spare.Place = lines.Integer<int>("spare-place", 0, Most);
    spare.From = lines.Integer<std::uint64_t>("spare-from", 0, std::numeric_limits<std::uint64_t>::max());
    spare.Batch = lines.Integer<std::uint64_t>("spare-batch", 0, std::numeric_limits<std::uint64_t>::max());
    const bool noSpare = spare.Limit == 0 && spare.Stored == 0 && spare.Place == 0 && spare.From == 0 && spare.Batch == 0;
    const bool spareWithin = spare.Limit == state.AtLeast && spare.Stored <= spare.Place && spare.Place < spare.Limit && spare.Batch > 0;
    if (!noSpare && !spareWithin) lines.Damaged("a spare-move search kept is not within the limit under way");
    const std::string_view ended = lines.Value("ended");
    if (ended == "found") state.Ended = CheckpointState::End::Found;
    else if (ended == "impossible") state.Ended = CheckpointState::End::Impossible;
    else if (ended != "none") lines.Damaged("ended is none, found or impossible");
    state.Moves = lines.Integer<int>("moves", 0, Most);
    state.Why = FromOneLine(lines.Value("why"));
    const std::size_t summed = lines.At();
    if (lines.Hexadecimal("sum") != Sum(Start, text.data(), summed)) lines.Damaged("its sum is not that of what it holds");
    if (lines.At() != text.size()) lines.Damaged("something follows its sum");
    if (state.Ended == CheckpointState::End::Found && (state.Best == 0 || state.Moves != state.Best))
        lines.Damaged("a search that found its game has it as the best");
    return state;
}

std::vector<CheckpointState> Checkpoint::States(std::string_view search) const
{
    std::vector<CheckpointState> states;
    if (!OnDisk()) return states;
    const std::string prefix = File(search, "state-").filename().string();
    std::error_code failed;
    for (const auto& entry : fs::directory_iterator(folder_, failed)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || name.ends_with(".new")) continue;
        const auto text = ReadWhole(entry.path());
        if (!text) throw CheckpointError("cannot read " + entry.path().string());
        CheckpointState state = ParseState(search, *text, entry.path().string());
        if (name != prefix + std::to_string(state.Step)) throw CheckpointError(entry.path().string() + " is damaged (its name is not its step)");
        states.push_back(std::move(state));
    }
    std::sort(states.begin(), states.end(), [](const CheckpointState& a, const CheckpointState& b) { return a.Step < b.Step; });
    return states;
}

void Checkpoint::Save(std::string_view search, const CheckpointState& state)
{
    {
        const std::lock_guard hold(lock_);
        latest_ = state;
        hasLatest_ = true;
    }
    if (!OnDisk()) return;
    const std::string text = StateText(search, state);
    WriteWhole(File(search, "state-" + std::to_string(state.Step)), text);
    // The state before stays: another rank may not have kept this step yet.
    for (const CheckpointState& old : States(search))
        if (old.Step + 1 < state.Step) fs::remove(File(search, "state-" + std::to_string(old.Step)));
}

Checkpoint::LevelOut::LevelOut(const Checkpoint& keep, std::string_view search, int level, std::uint64_t count, int width)
    : file_(keep.File(search, "level-" + std::to_string(level))), beside_(fs::path(file_).concat(".new")), count_(count),
      width_(static_cast<std::size_t>(width)), sum_(Start)
{
    if (!keep.OnDisk()) return;
    out_ = ::open(beside_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out_ < 0) throw CheckpointError("cannot write " + beside_.string() + ": " + ErrorOf(errno));
    const std::string head = keep.Header(LevelKind, search) + "level " + std::to_string(level) + "\nentries " +
                             std::to_string(count) + "\nwidth " + std::to_string(width) + '\n';
    PutAll(out_, beside_, head.data(), head.size());
    buffer_.reserve(std::size_t{1} << 17);
}

Checkpoint::LevelOut::~LevelOut()
{
    if (out_ < 0) return;
    ::close(out_);
    std::error_code ignored;
    fs::remove(beside_, ignored);
}

void Checkpoint::LevelOut::Put(const std::uint64_t* entry)
{
    if (out_ < 0) return;
    buffer_.insert(buffer_.end(), entry, entry + width_);
    ++put_;
    if (buffer_.size() + width_ > buffer_.capacity()) Flush();
}

void Checkpoint::LevelOut::Flush()
{
    const auto bytes = reinterpret_cast<const char*>(buffer_.data());
    const std::size_t size = buffer_.size() * sizeof(std::uint64_t);
    sum_ = Sum(sum_, bytes, size);
    PutAll(out_, beside_, bytes, size);
    buffer_.clear();
}

void Checkpoint::LevelOut::Finish()
{
    if (out_ < 0) return;
    if (put_ != count_) throw std::logic_error("a level kept holds another number of positions than it was made with");
    Flush();
    const std::string tail = "sum " + Hex(sum_) + '\n';
    PutAll(out_, beside_, tail.data(), tail.size());
    const int out = out_;
    out_ = -1;
    Settle(out, beside_, file_);
}

void Checkpoint::ReadLevel(std::string_view search, int level, std::uint64_t count, int width,
                           const std::function<void(const std::uint64_t*)>& entry) const
{
    const fs::path file = File(search, "level-" + std::to_string(level));
    std::ifstream in(file, std::ios::binary);
    if (!in) throw CheckpointError("the checkpoint has no " + file.string());
    std::string head;
    for (int line = 0; line < 8; ++line) {
        std::string text;
        if (!std::getline(in, text)) break;
        head += text + '\n';
    }
    Lines lines(head, file.string());
    ReadHeader(lines, LevelKind, question_, ranks_, rank_, search);
    if (lines.Integer<int>("level", 0, 255) != level) lines.Damaged("it is another level");
    if (lines.Integer<std::uint64_t>("entries", 0, std::numeric_limits<std::uint64_t>::max()) != count)
        lines.Damaged("it holds another number of positions than its state says");
    if (lines.Integer<int>("width", 1, 8) != width) lines.Damaged("its positions are of another width");
    const auto damaged = [&](std::string_view why) { return CheckpointError(file.string() + " is damaged (" + std::string(why) + ")"); };
    std::vector<std::uint64_t> chunk(static_cast<std::size_t>(width) << 14);
    std::uint64_t sum = Start;
    for (std::uint64_t left = count; left > 0;) {
        const std::uint64_t entries = std::min<std::uint64_t>(left, std::uint64_t{1} << 14);
        const auto size = static_cast<std::streamsize>(entries * static_cast<std::uint64_t>(width) * sizeof(std::uint64_t));
        in.read(reinterpret_cast<char*>(chunk.data()), size);
        if (in.gcount() != size) throw damaged("it ends too soon");
        sum = Sum(sum, reinterpret_cast<const char*>(chunk.data()), static_cast<std::size_t>(size));
        for (std::uint64_t at = 0; at < entries; ++at) entry(chunk.data() + at * static_cast<std::uint64_t>(width));
        left -= entries;
    }
    std::string tail;
    if (!std::getline(in, tail) || tail != "sum " + Hex(sum)) throw damaged("its sum is not that of what it holds");
    if (in.peek() != std::char_traits<char>::eof()) throw damaged("something follows its sum");
}

void Checkpoint::DropLevels(std::string_view search) const
{
    if (!OnDisk()) return;
    const std::string prefix = File(search, "level-").filename().string();
    std::error_code failed;
    std::vector<fs::path> levels;
    for (const auto& entry : fs::directory_iterator(folder_, failed))
        if (entry.path().filename().string().starts_with(prefix)) levels.push_back(entry.path());
    for (const fs::path& level : levels) fs::remove(level, failed);
}

bool Checkpoint::HasLatest() const
{
    const std::lock_guard hold(lock_);
    return hasLatest_;
}

CheckpointState Checkpoint::Latest() const
{
    const std::lock_guard hold(lock_);
    return latest_;
}

} // namespace pegmoor
