/*
 * Makes chosen splitters and decoders win GStreamer's automatic element selection. At start-up,
 * bind() looks up the installed factories for each slot by display name. An inserted
 * PreferredFilter raises those factories' ranks until it is removed. The raised ranks live in one
 * process-wide table that counts users per factory: the first raise saves the original rank, and
 * only the last removal restores it. m_inserted makes each filter raise its factories at most
 * once.
 */
#include "player/media/PreferredFilters.h"

#include "player/media/MediaLog.h"
#include "player/media/MediaPlatform.h"

#include <QHash>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

// Above GST_RANK_PRIMARY, so a raised factory outranks factories at the standard ranks.
constexpr guint PreferredRank = GST_RANK_PRIMARY + 50;

// original is the rank before the first raise. users counts the filters that raised it and have
// not yet restored it.
struct RaisedRank {
    guint original = 0;
    int users = 0;
};

// Factories raised above their own rank, and how many active slots want it.
QHash<QString, RaisedRank> &raisedRanks()
{
    // Created on first use; no lock guards it.
    static QHash<QString, RaisedRank> ranks;
    return ranks;
}

void raiseRank(const QString &factoryName)
{
    // A factory that is not installed gets no entry, so the matching restoreRank finds none and
    // does nothing.
    GstElementFactory *factory = gst_element_factory_find(factoryName.toUtf8().constData());
    if (!factory)
        return;
    RaisedRank &raised = raisedRanks()[factoryName];
    // Only the first user saves the rank, so the saved value is never the raised one. Example:
    // rank 256 is saved and PreferredRank set; a second raise only makes users 2.
    if (raised.users++ == 0) {
        raised.original = gst_plugin_feature_get_rank(GST_PLUGIN_FEATURE(factory));
        gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(factory), PreferredRank);
    }
    gst_object_unref(factory);
}

void restoreRank(const QString &factoryName)
{
    auto it = raisedRanks().find(factoryName);
    // Example: users going from 2 to 1 returns here and keeps the raise.
    if (it == raisedRanks().end() || --it->users > 0)
        return;
    // If the factory has left the registry, the entry is still erased.
    if (GstElementFactory *factory = gst_element_factory_find(factoryName.toUtf8().constData())) {
        gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(factory), it->original);
        gst_object_unref(factory);
    }
    raisedRanks().erase(it);
}

} // namespace

QString findInstalledFilter(const QString &friendlyName)
{
    ensureMediaPlatform();
    // Several factories can share one friendly name (libav's avdec_mp3 and
    // avdec_mp3float both call themselves "libav MP3 (MPEG audio layer 3)
    // decoder"). The registry lists features in the order it happened to
    // load them, which differs between a freshly built registry and a cached
    // one, so the matches are put in a fixed order first: by rank, then by
    // name. The last of them wins, as with the platform's own listing.
    struct Match {
        guint rank;
        QString name;
    };
    std::vector<Match> matches;
    // gst_plugin_feature_list_free releases this list and its references, so names are copied into
    // QStrings before then.
    GList *features = gst_registry_get_feature_list(gst_registry_get(), GST_TYPE_ELEMENT_FACTORY);
    for (GList *l = features; l; l = l->next) {
        auto *factory = GST_ELEMENT_FACTORY(l->data);
        const char *longName = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_LONGNAME);
        // A factory without a long name is skipped.
        if (longName && QString::fromUtf8(longName).compare(friendlyName, Qt::CaseInsensitive) == 0)
            matches.push_back({gst_plugin_feature_get_rank(GST_PLUGIN_FEATURE(factory)),
                               QString::fromUtf8(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)))});
    }
    gst_plugin_feature_list_free(features);
    if (matches.empty())
        return {};
    // Orders by (rank, name) and takes the largest. Example: avdec_mp3 and avdec_mp3float at equal
    // rank give avdec_mp3float, in any registry order.
    return std::max_element(
               matches.begin(), matches.end(),
               [](const Match &a, const Match &b) { return std::tie(a.rank, a.name) < std::tie(b.rank, b.name); })
        ->name;
}

PreferredFilter::PreferredFilter(QString slotName, QStringList factoryNames)
    : m_slot(std::move(slotName))
    , m_factories(std::move(factoryNames))
{}

// Removing here means a filter destroyed while inserted leaves no raised ranks behind.
PreferredFilter::~PreferredFilter()
{
    removeFromPipeline();
}

GstElement *PreferredFilter::insertIntoPipeline()
{
    // Repeated insertion raises each factory only once per filter, which keeps the shared counts
    // balanced with removeFromPipeline.
    if (!m_inserted) {
        for (const QString &factory : m_factories)
            raiseRank(factory);
        m_inserted = true;
    }
    // No element is added; the effect lies only in the raised ranks.
    return nullptr;
}

void PreferredFilter::removeFromPipeline()
{
    if (!m_inserted)
        return;
    for (const QString &factory : m_factories)
        restoreRank(factory);
    m_inserted = false;
}

QStringList PreferredFilterSlots::friendlyNames(const QString &slotName)
{
    if (slotName == QLatin1String("Ftest"))
        return {QStringLiteral("Matroska demuxer"), QStringLiteral("Avi demuxer"),
                QStringLiteral("MPEG transport stream demuxer"), QStringLiteral("QuickTime demuxer")};
    if (slotName == QLatin1String("Filter1"))
        return {QStringLiteral("MPEG Program Stream Demuxer")};
    if (slotName == QLatin1String("Filter2"))
        return {QStringLiteral("libav H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10 decoder"),
                QStringLiteral("libav MPEG-2 video decoder"), QStringLiteral("libav MPEG-4 part 2 decoder")};
    if (slotName == QLatin1String("Filter3"))
        return {QStringLiteral("libav MP3 (MPEG audio layer 3) decoder"),
                QStringLiteral("libav MP2 (MPEG audio layer 2) decoder"),
                QStringLiteral("libav AAC (Advanced Audio Coding) decoder"),
                QStringLiteral("libav ATSC A/52A (AC-3) decoder")};
    // An unknown slot name gives an empty list, so its filter adds nothing.
    return {};
}

PreferredFilterSlots PreferredFilterSlots::bind()
{
    // Resolves each friendly name separately. Names not installed are logged and left out, so a
    // slot can end up with fewer factories or none.
    auto bindSlot = [](const QString &slotName) {
        QStringList factories;
        for (const QString &name : friendlyNames(slotName)) {
            const QString factory = findInstalledFilter(name);
            if (factory.isEmpty())
                qCInfo(lcMedia) << slotName << ": not installed:" << name;
            else
                factories << factory;
        }
        return factories;
    };
    // PreferredFilter cannot be copied, so each member is built in place from a prvalue, and the
    // aggregate is returned without a copy.
    return {PreferredFilter(QStringLiteral("Ftest"), bindSlot(QStringLiteral("Ftest"))),
            PreferredFilter(QStringLiteral("Filter1"), bindSlot(QStringLiteral("Filter1"))),
            PreferredFilter(QStringLiteral("Filter2"), bindSlot(QStringLiteral("Filter2"))),
            PreferredFilter(QStringLiteral("Filter3"), bindSlot(QStringLiteral("Filter3")))};
}
