#include "Exchange.h"

#include <algorithm>
#include <cstring>

namespace pegmoor {

namespace {

class OneRank final : public Exchange {
public:
    int Rank() const override { return 0; }
    int Ranks() const override { return 1; }
    std::vector<std::string> AllToAll(std::vector<std::string> outgoing) override { return outgoing; }
};

std::string Bytes(std::uint64_t value)
{
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

std::uint64_t Value(const std::string& bytes)
{
    std::uint64_t value = 0;
    if (bytes.size() == sizeof value) std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

Exchange* current = nullptr;

} // namespace

std::vector<std::string> Exchange::AllGather(const std::string& mine)
{
    return AllToAll(std::vector<std::string>(static_cast<std::size_t>(Ranks()), mine));
}

std::uint64_t Exchange::Max(std::uint64_t mine)
{
    if (Ranks() == 1) return mine;
    std::uint64_t most = 0;
    for (const std::string& theirs : AllGather(Bytes(mine))) most = std::max(most, Value(theirs));
    return most;
}

std::uint64_t Exchange::Sum(std::uint64_t mine)
{
    if (Ranks() == 1) return mine;
    std::uint64_t sum = 0;
    for (const std::string& theirs : AllGather(Bytes(mine))) sum += Value(theirs);
    return sum;
}

Exchange& Alone()
{
    static OneRank alone;
    return alone;
}

Exchange& CurrentExchange()
{
    return current != nullptr ? *current : Alone();
}

void UseExchange(Exchange& exchange)
{
    current = &exchange;
}

} // namespace pegmoor
