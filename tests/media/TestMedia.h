#pragma once
#include <QDir>
#include <QString>

#include <gst/gst.h>

// The files tools/make_test_media.sh made for this build (see its header for
// the tones each file carries).
inline QString testMedia(const QString &name)
{
    return QDir(QStringLiteral(TEST_MEDIA_DIR)).filePath(name);
}

inline constexpr double LeftTone = 500;
inline constexpr double RightTone = 1200;
inline constexpr double StreamTones[] = {500, 1100, 1700};

// Whether an element made by `factoryName` sits anywhere inside `bin`.
inline bool containsFactory(GstElement *bin, const char *factoryName)
{
    bool found = false;
    GstIterator *it = gst_bin_iterate_recurse(GST_BIN(bin));
    GValue item = G_VALUE_INIT;
    while (!found && gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        GstElementFactory *factory = gst_element_get_factory(GST_ELEMENT(g_value_get_object(&item)));
        found = factory && g_str_equal(GST_OBJECT_NAME(factory), factoryName);
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return found;
}
