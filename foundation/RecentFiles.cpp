/*
 * Keeps the recent-file paths in a vector, newest first, and mirrors it to the settings store.
 * Load fills the vector from slots File1 onward, converting UTF-8 to CP932. Add and Remove change
 * the vector, then Save rewrites every slot in UTF-8, flushes the store and calls the change hook.
 */
#include "foundation/RecentFiles.h"

#include <algorithm>

#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"

namespace zrv {
namespace {

// Index 0 gives "File1": the keys count from one.
std::string KeyOf(int index)
{
    return platform::FormatText("File%d", {index + 1});
}

}  // namespace

std::string RecentFileMenuText(int index, std::string_view path)
{
    return platform::FormatText("&%d ", {index + 1}) + platform::ShownPath(path);
}

RecentFileList::RecentFileList(platform::SettingsStore* store, int capacity)
    : m_store(store), m_capacity(std::max(1, capacity))
{
}

void RecentFileList::Load()
{
    m_entries.clear();
    if (!m_store) return;
    for (int i = 0; i < m_capacity; ++i) {
        const auto text = m_store->ReadString(kRecentFileSection, KeyOf(i));
        if (!text || text->empty()) continue;
        std::string path = platform::Utf8ToSjis(*text);
        // Skipped slots leave no gap: the paths from later slots move up.
        if (path.empty() || std::find(m_entries.begin(), m_entries.end(), path) != m_entries.end()) continue;
        m_entries.push_back(std::move(path));
    }
}

void RecentFileList::Add(std::string_view path)
{
    if (path.empty()) return;
    auto same = std::find(m_entries.begin(), m_entries.end(), path);
    if (same != m_entries.end()) m_entries.erase(same);
    m_entries.insert(m_entries.begin(), std::string(path));
    // With a capacity of 4, adding a fifth path drops the oldest one, the last in the vector.
    if (static_cast<int>(m_entries.size()) > m_capacity) m_entries.resize(static_cast<size_t>(m_capacity));
    Save();
}

bool RecentFileList::Remove(std::string_view path)
{
    auto it = std::find(m_entries.begin(), m_entries.end(), path);
    if (it == m_entries.end()) return false;
    m_entries.erase(it);
    Save();
    return true;
}

std::string RecentFileList::Entry(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return {};
    return m_entries[static_cast<size_t>(index)];
}

void RecentFileList::Save()
{
    if (m_store) {
        // Every slot is written, so an entry that left the list leaves the store.
        for (int i = 0; i < m_capacity; ++i) {
            // Past the list's end Entry gives "", so those slots are written empty.
            const std::string path = Entry(i);
            m_store->WriteString(kRecentFileSection, KeyOf(i),
                                 path.empty() ? std::string() : platform::SjisToUtf8(path));
        }
        (void)m_store->Flush();
    }
    if (m_onChange) m_onChange();
}

}  // namespace zrv
