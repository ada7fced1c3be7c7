#pragma once
// Membership lists of the report's objects (a report's pages, a page's bands,
// levels, variables ..., a band's labels). A list exists only while it has
// members: it is made by the first AddToList and freed by the RemoveFromList
// that takes its last member, so a null list means "empty" and every walk
// tests for null first. Members are not owned.
#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

namespace ixo {

// The members in their order, with a set of them beside, so that adding
// one to a list of thousands (a large definition being read) need not walk
// the list to keep it free of repeats. Sorting keeps the members; a new
// order is given by assigning a vector, which renews the set.
template <class T> class TVrnMembers : public std::vector<T *> {
public:
    TVrnMembers &operator=(std::vector<T *> members)
    {
        std::vector<T *>::operator=(std::move(members));
        FSet.clear();
        for (T *item : *this)
            FSet.insert(item);
        return *this;
    }
    bool Has(const void *item) const { return FSet.count(item) != 0; }

private:
    template <class L, class U> friend void AddToList(std::unique_ptr<TVrnMembers<L>> &list, U *item);
    template <class L> friend void RemoveFromList(std::unique_ptr<TVrnMembers<L>> &list, const void *item);
    std::unordered_set<const void *> FSet;
};

template <class T> using TVrnList = std::unique_ptr<TVrnMembers<T>>;

// Adds `item` unless it is already listed, making the list when needed.
template <class T, class U> void AddToList(std::unique_ptr<TVrnMembers<T>> &list, U *item)
{
    if (!item) return;
    if (!list) list = std::make_unique<TVrnMembers<T>>();
    if (!list->FSet.insert(static_cast<const void *>(static_cast<T *>(item))).second) return;
    list->push_back(item);
}

// Removes `item` and frees the list when it becomes empty; nothing for a null list.
// Items are matched by address only, so this is safe for an object that is
// already half destroyed.
template <class T> void RemoveFromList(std::unique_ptr<TVrnMembers<T>> &list, const void *item)
{
    if (!list || list->FSet.erase(item) == 0) return;
    // From the end: members mostly leave last first.
    const auto found =
        std::find_if(list->rbegin(), list->rend(), [item](T *p) { return static_cast<const void *>(p) == item; });
    list->erase(std::next(found).base());
    if (list->empty()) list.reset();
}

// The number of members of a list that may be null.
template <class T> int ListCount(const TVrnList<T> &list)
{
    return list ? int(list->size()) : 0;
}

// A copy of the members, for walks during which members may leave.
template <class T> std::vector<T *> ListCopy(const TVrnList<T> &list)
{
    if (!list) return {};
    return std::vector<T *>(list->begin(), list->end());
}

} // namespace ixo
