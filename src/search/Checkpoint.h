#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A long search kept on disk step by step, so that a job that lost a rank,
// or was stopped, goes on with the same command from its last finished step.
// Each rank keeps its own files in the folder, named by the search (one
// finish of a start, say) and the rank: each finished level of positions
// once, and after every step the whole state beside the levels, the last
// two states kept. A file is written beside its name, synced, and only then
// renamed into place, so none is ever half there.
//
// Without a folder it keeps only the latest state in memory: what a program
// that has to end at once says it had proved.

namespace pegmoor {

// Spread over a job's ranks, the search forwards within a limit of moves,
// a move at a time, as far as it had gone: the move its first positions
// are at, the last move it finished, this rank's new positions of each
// move after the first (kept as levels of their own), and whether the
// limit or the regions left some position out. A limit of 0: none under way.
struct CheckpointSweep {
    int Limit = 0;
    int From = 0;
    int Depth = 0;
    std::vector<std::uint64_t> Own;
    bool Cut = false;
};

// The search of a limit by where its spare move falls, as far as it had
// gone with no game: every place after Place, and at Place the positions
// before From of those before it. Stored (the last level of one move of
// slack it stored whole) and Batch (the size of its next batch) must be as
// they were for it to go on: they decide which game it finds first. A
// limit of 0: none under way.
struct CheckpointSpare {
    int Limit = 0;
    int Stored = 0;
    int Place = 0;
    std::uint64_t From = 0;
    std::uint64_t Batch = 0;
};

// Where a search stood after a finished step.
struct CheckpointState {
    std::uint64_t Step = 0;
    int Levels = 0;                   // levels stored back from the finish
    std::vector<std::uint64_t> Sizes; // of each level, from the finishes on, over every rank
    std::vector<std::uint64_t> Own;   // and of this rank's share
    int MostPegs = 1;
    double BackBranching = 64;
    bool BackDone = false;
    bool BackFull = false;
    int AtLeast = 1;
    int Best = 0; // the best game found, 0 when none
    std::string BestLine;
    int BestStart = 0;
    int BestFinish = 0;
    std::uint64_t LastNodes = 0;
    int LastDepth = 0;
    double ForwardGrowth = 8;
    int Guided = -1; // the levels the guide last had
    CheckpointSweep Sweep; // within the limit AtLeast
    CheckpointSpare Spare; // of the limit AtLeast
    enum class End { None, Found, Impossible };
    End Ended = End::None;
    int Moves = 0;   // found: the fewest moves
    std::string Why; // impossible: why
};

// A checkpoint file that cannot be what this program wrote, or one of
// another question; and a file that could not be written.
class CheckpointError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Checkpoint {
public:
    Checkpoint() = default;
    // `question` names what the run was asked: a checkpoint of another is refused.
    Checkpoint(std::filesystem::path folder, std::string question, int rank, int ranks);

    bool OnDisk() const { return !folder_.empty(); }
    const std::filesystem::path& Folder() const { return folder_; }

    // Before any work: why this rank cannot keep its checkpoint in the
    // folder (it cannot be made or written, or holds another question's
    // or another number of ranks'); empty when it can. Makes the folder.
    std::string Refusal() const;

    // The states of `search` this rank kept, oldest first: none, one or
    // two. Throws CheckpointError for a damaged one.
    std::vector<CheckpointState> States(std::string_view search) const;
    // Keeps `state` as the latest; on disk, drops all but the one before.
    void Save(std::string_view search, const CheckpointState& state);

    // A finished level, written an entry of `width` words at a time, as
    // many as `count`; in place once Finish is called, and never if not.
    class LevelOut {
    public:
        LevelOut(const Checkpoint& keep, std::string_view search, int level, std::uint64_t count, int width);
        ~LevelOut();
        LevelOut(const LevelOut&) = delete;
        LevelOut& operator=(const LevelOut&) = delete;
        void Put(const std::uint64_t* entry);
        void Finish();

    private:
        void Flush();

        std::filesystem::path file_;
        std::filesystem::path beside_;
        int out_ = -1;
        std::uint64_t count_;
        std::uint64_t put_ = 0;
        std::size_t width_;
        std::vector<std::uint64_t> buffer_;
        std::uint64_t sum_;
    };
    // The level as saved, `count` entries of `width` words, each given to
    // `entry` in turn; throws CheckpointError when the file is missing,
    // damaged or of another size (the entries given until then may be too).
    void ReadLevel(std::string_view search, int level, std::uint64_t count, int width,
                   const std::function<void(const std::uint64_t*)>& entry) const;

    // Called with the state a search goes on from, when one does.
    void OnResume(std::function<void(std::string_view search, const CheckpointState&)> told) { told_ = std::move(told); }
    void Resumed(std::string_view search, const CheckpointState& state) const
    {
        if (told_) told_(search, state);
    }

    // The levels of `search` this rank kept, once nothing will read them:
    // its end is kept, and its answer needs no level.
    void DropLevels(std::string_view search) const;

    // The last state saved, by any search, for the last words.
    bool HasLatest() const;
    CheckpointState Latest() const;

    // The text of a state file, and back (throws CheckpointError); the
    // tests feed the parser what a damaged disk could hold.
    std::string StateText(std::string_view search, const CheckpointState& state) const;
    CheckpointState ParseState(std::string_view search, std::string_view text, const std::string& file) const;

private:
    std::filesystem::path File(std::string_view search, std::string_view what) const;
    std::string Header(std::string_view kind, std::string_view search) const;

    std::filesystem::path folder_;
    std::string question_;
    int rank_ = 0;
    int ranks_ = 1;
    std::function<void(std::string_view, const CheckpointState&)> told_;
    mutable std::mutex lock_;
    bool hasLatest_ = false;
    CheckpointState latest_;
};

} // namespace pegmoor
