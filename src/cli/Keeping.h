#pragma once

#include "Checkpoint.h"
#include "Commands.h"

#include <functional>
#include <thread>
#include <string>

// A search of --fewest or --shortest with what it keeps: its checkpoint on
// disk when --checkpoint names a folder, and always its latest bounds, for
// the last words of a rank that has to end at once.

namespace pegmoor::cli {

class Keeping {
public:
    // `question` names what was asked, the same for every search it holds.
    Keeping(const Context& context, const SearchGoal& goal, std::string question);
    ~Keeping();
    Keeping(const Keeping&) = delete;
    Keeping& operator=(const Keeping&) = delete;

    // Why the folder cannot be used, on any rank; empty when it can. Every
    // rank asks, alike.
    std::string Refusal() const;

    Checkpoint& Keep() { return keep_; }

    // What is said after a search stopped or failed: where its checkpoint
    // is, empty without one.
    std::string Kept() const;

    // A job's rank that a signal stops says at once what the search had
    // proved, by `proved` of its latest state, and ends: a rank waiting on
    // another that is gone would wait for ever, and mpirun ends every rank
    // a second after one is lost. On its own a program stops as ever.
    void LastWords(std::function<std::string(const CheckpointState&)> proved);

private:
    const Context& context_;
    Checkpoint keep_;
    std::function<std::string(const CheckpointState&)> proved_;
    std::jthread watch_;
};

} // namespace pegmoor::cli
