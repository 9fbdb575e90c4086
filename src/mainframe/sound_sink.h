// How alerts make a sound: the exclamation beep and a wave file played in-process.
// The program uses CQtSoundSink; tests pass a recording fake.
#pragma once

#include <memory>
#include <string>

class QObject;
class QSoundEffect;

class ISoundSink {
public:
    virtual ~ISoundSink() = default;
    virtual void Beep() = 0;
    // Starts playing `path` without waiting. False when it cannot be played (missing
    // or unreadable), so the caller beeps instead; a file that fails while loading
    // gives the beep from the sink itself.
    virtual bool PlayWave(const std::string& path) = 0;
};

// The system beep through QApplication::beep and wave files through Qt Multimedia's
// QSoundEffect. A file that is missing, unreadable or fails to load gives the beep.
class CQtSoundSink : public ISoundSink {
public:
    CQtSoundSink();
    ~CQtSoundSink() override;
    void Beep() override;
    bool PlayWave(const std::string& path) override;

private:
    std::unique_ptr<QObject> m_pContext;
    QSoundEffect* m_pEffect = nullptr;
};
