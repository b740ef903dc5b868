#pragma once
// The text record and the weather record a document writes, read back from
// the data folder line by line, each line with its '\n', as the game
// appended them. TempProgramFolder gives a test a program folder with "Data"
// of its own for them while it lives.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/engine/GameDoc.h"
#include "battle/engine/GameFlow.h"
#include "platform/core/Paths.h"

namespace zrv {

class TempProgramFolder {
public:
    TempProgramFolder()
        : m_root(std::filesystem::temp_directory_path() /
                 ("velmorath-records-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name())),
          m_previous(platform::ProgramFolderNative())
    {
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "Data");
        platform::SetProgramFolder(m_root.string());
    }
    ~TempProgramFolder()
    {
        platform::SetProgramFolder(m_previous);
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

private:
    std::filesystem::path m_root;
    std::string m_previous;
};

class RecordFiles {
public:
    // Names the records of a game that has no names for them yet: the text
    // record after its map file, the weather record after its scenario.
    explicit RecordFiles(CZRKGameDoc& doc) : m_doc(doc)
    {
        GAMEDATASTRUCT& g = doc.m_GameData;
        if (g.szMB2File[0] == '\0') std::strncpy(g.szMB2File, "RECORD.MB2", sizeof g.szMB2File - 1);
        if (g.Head.szName[0] == '\0') std::strncpy(g.Head.szName, "WEATHER", sizeof g.Head.szName - 1);
    }

    std::string GameText() const { return Read(GameRecordPath(m_doc.m_GameData)); }
    std::vector<std::string> GameLines() const { return Lines(GameText()); }
    std::vector<std::string> WeatherLines(bool suffix = false) const
    {
        return Lines(Read(WeatherRecordPath(m_doc.m_GameData, suffix)));
    }
    // Both records start again empty.
    void Clear() const
    {
        std::error_code ec;
        std::filesystem::remove(platform::ToNativePath(GameRecordPath(m_doc.m_GameData)), ec);
        std::filesystem::remove(platform::ToNativePath(WeatherRecordPath(m_doc.m_GameData, false)), ec);
        std::filesystem::remove(platform::ToNativePath(WeatherRecordPath(m_doc.m_GameData, true)), ec);
    }

private:
    static std::string Read(const std::string& sjisPath)
    {
        if (sjisPath.empty()) return {};
        std::ifstream in(platform::ToNativePath(sjisPath), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find('\n', start);
            const size_t next = end == std::string::npos ? text.size() : end + 1;
            lines.push_back(text.substr(start, next - start));
            start = next;
        }
        return lines;
    }

    const CZRKGameDoc& m_doc;
};

}  // namespace zrv
