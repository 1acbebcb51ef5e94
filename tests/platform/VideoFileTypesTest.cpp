#include "platform/VideoFileTypes.h"

#include <QMimeDatabase>

#include <gtest/gtest.h>

// A type the system's own database gives another extension would make file managers offer
// the program for files it was never meant to open, or not for its own.
TEST(VideoFileTypes, EachTypeIsTheOneTheSystemKnowsForItsExtension) {
    const QMimeDatabase db;
    for (const VideoFileType &type : kVideoFileTypes) {
        SCOPED_TRACE(type.Extension);
        const QList<QMimeType> known =
            db.mimeTypesForFileName(QStringLiteral("clip.") + QString::fromLatin1(type.Extension));
        if (known.isEmpty() || *type.MimeType == '\0')
            continue;
        // Aliases resolve to the type they stand for.
        const QString ours = db.mimeTypeForName(QString::fromLatin1(type.MimeType)).name();
        bool found = false;
        for (const QMimeType &mime : known)
            found = found || mime.name() == ours;
        EXPECT_TRUE(found) << type.MimeType;
    }
}

TEST(VideoFileTypes, PatternsAndTypesFollowTheTable) {
    const QStringList patterns = VideoFilePatterns();
    ASSERT_EQ(patterns.size(), static_cast<qsizetype>(std::size(kVideoFileTypes)));
    EXPECT_EQ(patterns.front(), QStringLiteral("*.avi"));
    EXPECT_TRUE(patterns.contains(QStringLiteral("*.m2ts")));

    const QStringList types = VideoMimeTypes();
    EXPECT_EQ(types.count(QStringLiteral("video/mpeg")), 1);
    EXPECT_EQ(types.count(QStringLiteral("video/mp2t")), 1);
    EXPECT_FALSE(types.contains(QString()));
    for (const VideoFileType &type : kVideoFileTypes)
        if (*type.MimeType != '\0')
            EXPECT_TRUE(types.contains(QString::fromLatin1(type.MimeType))) << type.Extension;
}
