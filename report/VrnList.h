#pragma once
// Membership lists of the report's objects (a report's pages, a page's bands,
// levels, variables ..., a band's labels). A list exists only while it has
// members: it is made by the first AddToList and freed by the RemoveFromList
// that takes its last member, so a null list means "empty" and every walk
// tests for null first. Members are not owned.
#include <algorithm>
#include <memory>
#include <vector>

namespace ixo {

template <class T> using TVrnList = std::unique_ptr<std::vector<T *>>;

// Adds `item` unless it is already listed, making the list when needed.
template <class T, class U> void AddToList(TVrnList<T> &list, U *item)
{
    if (!item) return;
    if (!list) list = std::make_unique<std::vector<T *>>();
    if (std::find(list->begin(), list->end(), item) == list->end()) list->push_back(item);
}

// Removes `item` and frees the list when it becomes empty; nothing for a null list.
// Items are matched by address only, so this is safe for an object that is
// already half destroyed.
template <class T> void RemoveFromList(TVrnList<T> &list, const void *item)
{
    if (!list) return;
    list->erase(
        std::remove_if(list->begin(), list->end(), [item](T *p) { return static_cast<const void *>(p) == item; }),
        list->end());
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
    return list ? *list : std::vector<T *>();
}

} // namespace ixo
