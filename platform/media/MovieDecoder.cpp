// Movie files are decoded by the movie module (libZRVMovie.so), which holds
// the FFmpeg libraries: it is loaded the first time a movie is opened, so
// the programs start without them. Without the module no movie opens, and
// the reason is said once on stderr; the programs go on as for any movie
// that cannot be played.
#include "platform/media/MovieDecoder.h"

#include <cstdio>
#include <mutex>

#include "platform/core/Modules.h"
#include "platform/core/Paths.h"

namespace platform::media {
namespace {

using OpenFile = MovieDecoder* (*)(const char* nativePath, std::string* why);
using OpenBytesFn = MovieDecoder* (*)(std::vector<uint8_t>* bytes, std::string* why);

struct MovieModule {
    OpenFile openFile = nullptr;
    OpenBytesFn openBytes = nullptr;
    std::string failure;  // why the module is not there
};

const MovieModule& Module()
{
    static MovieModule module;
    static std::once_flag once;
    std::call_once(once, [] {
        std::string why;
        void* handle = OpenProgramModule(kMovieModuleFile, &why);
        if (handle != nullptr) {
            module.openFile = reinterpret_cast<OpenFile>(ModuleExport(handle, "VelmorathOpenMovieFile", &why));
            module.openBytes = reinterpret_cast<OpenBytesFn>(ModuleExport(handle, "VelmorathOpenMovieBytes", &why));
        }
        if (module.openFile == nullptr || module.openBytes == nullptr) {
            module.openFile = nullptr;
            module.openBytes = nullptr;
            module.failure = "the movie module cannot be loaded (" + why + ")";
            std::fprintf(stderr, "%s: movies are not shown\n", module.failure.c_str());
        }
    });
    return module;
}

}  // namespace

std::unique_ptr<MovieDecoder> MovieDecoder::Open(std::string_view sjisPath, std::string* why)
{
    const MovieModule& m = Module();
    if (m.openFile == nullptr) {
        if (why) *why = m.failure;
        return nullptr;
    }
    const std::string native = ToNativePath(sjisPath);
    return std::unique_ptr<MovieDecoder>(m.openFile(native.c_str(), why));
}

std::unique_ptr<MovieDecoder> MovieDecoder::OpenBytes(std::vector<uint8_t> bytes, std::string* why)
{
    const MovieModule& m = Module();
    if (m.openBytes == nullptr) {
        if (why) *why = m.failure;
        return nullptr;
    }
    return std::unique_ptr<MovieDecoder>(m.openBytes(&bytes, why));
}

}  // namespace platform::media
