// How the toolkit's ID tables become constants.
//
// Every ID header holds one X-macro table, KEL_IDS_<FAMILY>(ID, ALIAS, VALUE, REUSE):
//   ID(name, value, kind)     a method, attribute, special value or configuration item;
//                             kind is Method, Attribute, Special or ConfigItem
//   ALIAS(name, primary)      a further name of the same ID with the same meaning
//   VALUE(name, value, group) a value constant of one attribute or argument; values of
//                             different groups may coincide, those of one group may not
//   REUSE(name, primary)      a method of one class that takes an ID the toolkit already
//                             uses for something else; only that class's objects get it
// Methods, attributes and special values share one space: no two of them may mean
// different things with one value. Configuration items have a space of their own.
// kel/ids.h chains all tables into KEL_IDS_ALL for code that walks every ID.
#pragma once

#include <cstdint>

#define KEL_DECLARE_ID(name, value, kind) inline constexpr uint32_t name = value##u;
#define KEL_DECLARE_ALIAS(name, primary) inline constexpr uint32_t name = primary;
#define KEL_DECLARE_VALUE(name, value, group) inline constexpr int32_t name = value;
#define KEL_DECLARE_REUSE(name, primary) inline constexpr uint32_t name = primary;
