#include "platform/fontsahead.h"

#include <fontconfig/fontconfig.h>

#include <thread>

#include "core/shell/workahead.h"

namespace cantrix {

namespace {

// Joined at the latest as the program ends.
struct Reading {
    ~Reading() {
        if (thread.joinable()) {
            thread.join();
        }
    }
    std::thread thread;
};

std::thread& Reader() {
    static Reading reading;
    return reading.thread;
}

}  // namespace

void ReadFontConfigurationAhead() {
    std::thread& reader = Reader();
    if (reader.joinable()) {
        return;
    }
    // The configuration read stays fontconfig's current one; the toolkit's
    // own first call then finds it there.
    reader = StartThreadAhead([] { FcInit(); });
}

void FinishFontConfigurationAhead() {
    std::thread& reader = Reader();
    if (reader.joinable()) {
        reader.join();
    }
}

}  // namespace cantrix
