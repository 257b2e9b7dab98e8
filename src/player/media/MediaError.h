#pragma once
#include "shared/VenueError.h"

#include <QString>
#include <QtGlobal>

// A failure of the media pipeline. Its text is the platform's description
// followed by the code in hexadecimal: "<description> ($<hex code>)."
//
// Codes: 0x8DDD0CCC-style words built as 0x80000000 | domain << 16 | code,
// where domain is the GStreamer error domain (core 1, library 2, resource 3,
// stream 4, other 15) and code the GStreamer error code in it. The engine's
// own failures use domain 0 (see EngineCode).
class MediaError : public VenueError
{
public:
    enum EngineCode : quint32 {
        NotActive = 0x80000001u,  // a file was rendered into an inactive pipeline
        Timeout = 0x80000002u,    // the pipeline did not get ready in time
        NoPipeline = 0x80000003u, // the platform could not make the pipeline
        WrongMode = 0x80000004u,  // a file was rendered into the DVD pipeline
        Cancelled = 0x80000005u,  // the render was cancelled before it finished
    };

    MediaError(QString description, quint32 code);

    const QString &description() const { return m_description; }
    quint32 code() const { return m_code; }
    // "<description> ($<hex code>)."
    QString text() const;

    static quint32 codeFor(quint32 domain, int gstCode);

private:
    QString m_description;
    quint32 m_code;
};
