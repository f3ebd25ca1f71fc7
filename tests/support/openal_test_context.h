// The default OpenAL device with a current context in gAudioDevice and gAudioContext, opened the
// way the engine start does, for tests that need real sources (the test main selects OpenAL
// Soft's silent null backend).
#pragma once

class OpenAlTestContext {
public:
    OpenAlTestContext();
    // Stops every voice, then closes the context and device.
    ~OpenAlTestContext();
    OpenAlTestContext(const OpenAlTestContext&) = delete;
    OpenAlTestContext& operator=(const OpenAlTestContext&) = delete;

    bool ok() const;
};
