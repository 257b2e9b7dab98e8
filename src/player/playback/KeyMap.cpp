/*
 * Builds the player's bindings from the key map file. load joins the base values with the later
 * sections' values, each in file order. fromValues decodes each value into the slot whose index is
 * the RemoteFunction's position. isKey and isCharacter compare a slot's kind and code.
 */
#include "player/playback/KeyMap.h"

#include "player/playback/PlaybackLog.h"

#include <algorithm>

KeyMap KeyMap::load(const QString &folder)
{
    const std::optional<QStringList> values = KeyMapFile::load(folder);
    // A missing file gives the default map, so only the pages' fixed keys act.
    if (!values) {
        qCInfo(lcPlayback) << "no key map in" << folder << ": only the fixed keys work";
        return {};
    }
    // A file written before the key-change, chart or offer functions gives their defaults.
    return fromValues(*values + KeyMapFile::loadKeyChange(folder).value_or(KeyMapFile::keyChangeBoxDefaults())
                      + KeyMapFile::loadCharts(folder).value_or(KeyMapFile::chartDefaults())
                      + KeyMapFile::loadOffer(folder).value_or(KeyMapFile::offerDefaults()));
}

KeyMap KeyMap::fromValues(const QStringList &values)
{
    KeyMap map;
    // Reads up to the shorter of the two counts: values past AllFunctions are ignored, and
    // functions without a value keep their default binding.
    for (int i = 0; i < AllFunctions && i < values.size(); ++i) {
        // An empty value has nothing to bind: the function stays unbound.
        map.m_bindings[i] = KeyMapFile::decodeValue(values.at(i));
        // Logs only when a non-blank value decodes to nothing, so an empty value stays unbound
        // quietly.
        if (map.m_bindings[i].kind == KeyMapFile::Binding::Unbound && !values.at(i).trimmed().isEmpty())
            qCInfo(lcPlayback) << "key map:" << KeyMapFile::keyAt(size_t(i)).key << "=" << values.at(i)
                               << "names no key; unbound";
    }
    return map;
}

KeyMapFile::Binding KeyMap::binding(RemoteFunction function) const
{
    // The enum's position is the index, so the enum's order must match the file's value order.
    return m_bindings[static_cast<int>(function)];
}

bool KeyMap::isKey(RemoteFunction function, int code) const
{
    const KeyMapFile::Binding &b = m_bindings[static_cast<int>(function)];
    // Both the kind and the code must match.
    return b.kind == KeyMapFile::Binding::NamedKey && b.code == code;
}

bool KeyMap::isCharacter(RemoteFunction function, int code) const
{
    const KeyMapFile::Binding &b = m_bindings[static_cast<int>(function)];
    return b.kind == KeyMapFile::Binding::Character && b.code == code;
}

bool KeyMap::isEmpty() const
{
    // Also true for the map load returns when no file is found.
    return std::all_of(m_bindings.begin(), m_bindings.end(),
                       [](const KeyMapFile::Binding &b) { return b.kind == KeyMapFile::Binding::Unbound; });
}
