// litarea <picture.png>...
// For each picture prints one line "<file> <width> <height> <left> <top>
// <right> <bottom>": its size and the smallest rectangle (right and bottom
// exclusive) that holds every pixel that is not black; "<file> <width>
// <height> none" when all are black. A test reads where a picture drawn on a
// black screen stands from a picture of the window. Exit status 2 when a file
// cannot be read.
#include <cstdio>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

int main(int argc, char** argv)
{
    wxInitializer init;
    if (!init.IsOk()) return 2;
    wxLog::SetActiveTarget(new wxLogStderr);
    wxImage::AddHandler(new wxPNGHandler);
    for (int i = 1; i < argc; ++i) {
        wxImage picture;
        if (!picture.LoadFile(wxString::FromUTF8(argv[i]), wxBITMAP_TYPE_PNG)) {
            std::fprintf(stderr, "litarea: cannot read %s\n", argv[i]);
            return 2;
        }
        const int w = picture.GetWidth(), h = picture.GetHeight();
        int left = w, top = h, right = 0, bottom = 0;
        const unsigned char* rgb = picture.GetData();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = rgb + (static_cast<size_t>(y) * w + x) * 3;
                if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
                if (x < left) left = x;
                if (y < top) top = y;
                if (x + 1 > right) right = x + 1;
                if (y + 1 > bottom) bottom = y + 1;
            }
        if (right == 0)
            std::printf("%s %d %d none\n", argv[i], w, h);
        else
            std::printf("%s %d %d %d %d %d %d\n", argv[i], w, h, left, top, right, bottom);
    }
    return 0;
}
