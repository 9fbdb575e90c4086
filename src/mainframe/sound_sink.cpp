/*
 * Plays alert sounds through Qt, with at most one wave effect alive, owned by m_pContext. PlayWave
 * checks the file, and the status handler starts playback or beeps once loading has ended.
 */
#include "mainframe/sound_sink.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

CQtSoundSink::CQtSoundSink() : m_pContext(std::make_unique<QObject>()) {}

CQtSoundSink::~CQtSoundSink() = default;

void CQtSoundSink::Beep() {
    QApplication::beep();
}

bool CQtSoundSink::PlayWave(const std::string& path) {
    if (path.empty())
        return false;
    const QString file = QString::fromLocal8Bit(path.c_str());
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable())
        return false;
    // One effect at a time: a new alert replaces the sound still playing.
    delete m_pEffect;
    m_pEffect = new QSoundEffect(m_pContext.get());
    // Connected before setSource, so a status change raised during that call is not missed. The
    // context object as receiver ends the connection when the sink is destroyed.
    QObject::connect(m_pEffect, &QSoundEffect::statusChanged, m_pContext.get(), [this] {
        if (m_pEffect == nullptr)
            return;
        if (m_pEffect->status() == QSoundEffect::Ready)
            m_pEffect->play();
        else if (m_pEffect->status() == QSoundEffect::Error)
            Beep();
    });
    m_pEffect->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    if (m_pEffect->status() == QSoundEffect::Ready)
        m_pEffect->play();
    return true;
}
