#pragma once
// A stable sort for the short lists of the rules and the computer player.

namespace zrv {

// A stable sort of a short list (at most a few hundred entries) in place:
// an insertion sort, so that no buffer is taken as std::stable_sort's would
// be and the searches allocate nothing.
template <class It, class Less>
void StableSortShort(It first, It last, Less less)
{
    const auto n = last - first;
    for (decltype(last - first) i = 1; i < n; ++i) {
        auto item = first[i];
        auto j = i;
        while (j > 0 && less(item, first[j - 1])) {
            first[j] = first[j - 1];
            --j;
        }
        first[j] = item;
    }
}

}  // namespace zrv
