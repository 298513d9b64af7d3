// The toolkit ID space: one meaning per value, aliases and reuses that point at real IDs,
// and IDs that a tag walker can never take for one of its own control tags.
#include <kel/ids.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

enum class Kind { Method, Attribute, Special, ConfigItem, Value, Alias, Reuse };

struct Entry {
    std::string name;
    int64_t value;
    Kind kind;
    std::string group;   // value constants: their group; aliases and reuses: the primary
};

// Tags below this are the tag walker's own (end, ignore, more, skip ...).
constexpr uint32_t kTagUser = 0x80000000u;

#define ENTRY_ID(name, value, kind) Entry{#name, name, Kind::kind, ""},
#define ENTRY_ALIAS(name, primary) Entry{#name, name, Kind::Alias, #primary},
#define ENTRY_VALUE(name, value, group) Entry{#name, name, Kind::Value, #group},
#define ENTRY_REUSE(name, primary) Entry{#name, name, Kind::Reuse, #primary},

const std::vector<Entry>& AllIds() {
    static const std::vector<Entry> all{KEL_IDS_ALL(ENTRY_ID, ENTRY_ALIAS, ENTRY_VALUE, ENTRY_REUSE)};
    return all;
}

bool InTagSpace(Kind k) { return k == Kind::Method || k == Kind::Attribute || k == Kind::Special; }

// The space a primary entry is keyed in: the tag space, the configuration items, or one
// value group.
std::string SpaceOf(const Entry& e) {
    if (InTagSpace(e.kind)) return "tags";
    if (e.kind == Kind::ConfigItem) return "config";
    return "value:" + e.group;
}

std::map<std::string, const Entry*> Primaries() {
    std::map<std::string, const Entry*> by_name;
    for (const Entry& e : AllIds())
        if (e.kind != Kind::Alias && e.kind != Kind::Reuse) by_name[e.name] = &e;
    return by_name;
}

TEST(ToolkitIds, NoValueCarriesTwoMeanings) {
    std::map<std::pair<std::string, int64_t>, std::vector<std::string>> holders;
    for (const Entry& e : AllIds())
        if (e.kind != Kind::Alias && e.kind != Kind::Reuse) holders[{SpaceOf(e), e.value}].push_back(e.name);
    for (const auto& [key, names] : holders) {
        std::string list;
        for (const std::string& n : names) list += " " + n;
        EXPECT_EQ(names.size(), 1u) << key.first << " value 0x" << std::hex << key.second << " is taken by"
                                    << list << "; make all but one an alias or a reuse";
    }
}

TEST(ToolkitIds, AliasesAndReusesNameAPrimaryID) {
    const auto primaries = Primaries();
    for (const Entry& e : AllIds()) {
        if (e.kind != Kind::Alias && e.kind != Kind::Reuse) continue;
        const auto it = primaries.find(e.group);
        ASSERT_NE(it, primaries.end()) << e.name << " refers to " << e.group << ", which is no primary ID";
        EXPECT_TRUE(InTagSpace(it->second->kind) || it->second->kind == Kind::ConfigItem)
            << e.name << ": value constants take no further names";
        if (e.kind == Kind::Reuse) {
            EXPECT_EQ(e.name.rfind("KELM_", 0), 0u) << e.name << ": only a method may reuse an ID";
            EXPECT_EQ(it->second->kind, Kind::Method) << e.name << " reuses a non-method ID";
        }
    }
}

TEST(ToolkitIds, PrefixMatchesKindAndTagsLieAboveTheWalkersOwn) {
    for (const Entry& e : AllIds()) {
        const uint32_t v = static_cast<uint32_t>(e.value);
        switch (e.kind) {
        case Kind::Method:
            EXPECT_EQ(e.name.rfind("KELM_", 0), 0u) << e.name;
            EXPECT_GE(v, kTagUser) << e.name << " would collide with the platform's own methods";
            break;
        case Kind::Attribute:
            EXPECT_EQ(e.name.rfind("KELA_", 0), 0u) << e.name;
            EXPECT_GE(v, kTagUser) << e.name << " would be read as a control tag";
            break;
        case Kind::ConfigItem:
            // Items of custom classes carry bit 31; the core's own are small numbers.
            EXPECT_EQ(e.name.rfind("KELC_", 0), 0u) << e.name;
            EXPECT_GE(v, kTagUser) << e.name;
            break;
        case Kind::Special:
            EXPECT_EQ(e.name.rfind("KELV_", 0), 0u) << e.name;
            break;
        default:
            break;
        }
    }
}

}  // namespace
