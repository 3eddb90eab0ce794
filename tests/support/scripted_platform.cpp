#include "scripted_platform.h"

#include <algorithm>
#include <utility>

#include "platform.h"

namespace scripted
{
namespace
{
bool openFails = false;
double now = 0;
double lateness = 0;
std::vector<std::pair<int, bool>> queued;
std::vector<double> deadlines;
std::vector<Presented> shown;
} // namespace

void reset()
{
    openFails = false;
    now = 0;
    lateness = 0;
    queued.clear();
    deadlines.clear();
    shown.clear();
}

void failToOpen(bool fail)
{
    openFails = fail;
}

void queueKey(int key, bool down)
{
    queued.emplace_back(key, down);
}

void setWakeLateness(double seconds)
{
    lateness = seconds;
}

void advance(double seconds)
{
    now += seconds;
}

double clock()
{
    return now;
}

const std::vector<double> &waits()
{
    return deadlines;
}

const std::vector<Presented> &presents()
{
    return shown;
}

std::string bandsOf(const compat::RowBands &rows)
{
    // Appended piece by piece: GCC 12 warns (-Wrestrict) on a chain of temporaries here at -O3.
    std::string text;
    for (const compat::RowRange &band : rows) {
        if (!text.empty()) {
            text += ' ';
        }
        text.append(std::to_string(band.first)).append(1, '-').append(std::to_string(band.end));
    }
    return text;
}
} // namespace scripted

namespace platform
{

bool openWindow(int width, int height, const char * /*title*/)
{
    if (scripted::openFails) {
        return false;
    }
    compat::window.width = width;
    compat::window.height = height;
    compat::window.focused = true;
    return true;
}

void closeWindow() {}

void setMinimumSize(int /*width*/, int /*height*/) {}

void toggleBorderless() {}

void pollEvents()
{
    for (const auto &[key, down] : scripted::queued) {
        compat::keyChanged(key, down);
    }
    scripted::queued.clear();
}

// Records what a platform needs to decide what to redo, and takes the rows as presented.
void present(const compat::ScreenFrame &frame)
{
    scripted::Presented presented{frame, 0, {}};
    if (frame.copyCount > 0) {
        if (compat::TextureSlot *slot = compat::textureSlot(frame.copies[0].texture)) {
            presented.version = slot->version;
            presented.rows = slot->unpresented;
            slot->unpresented = compat::RowBands{};
        }
    }
    scripted::shown.push_back(presented);
}

double now()
{
    return scripted::now;
}

void waitUntil(double deadline)
{
    scripted::deadlines.push_back(deadline);
    scripted::now = std::max(scripted::now, deadline) + scripted::lateness;
}

} // namespace platform
