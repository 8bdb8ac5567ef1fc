/*
 * Setting objects pair a key with a default, a range and a current value, and each kind writes
 * itself into the XML parameters node and logs itself as key=value; the string kind also reads
 * itself back. String values sit in a GuardedString, and every access to one takes that object's
 * own mutex; bool and int values are read through load(). Kinds bound to a dialog control through
 * OptionControl fill their combo box from a list of choices and select the current value by its
 * exact position. Changing a string through setValue saves that one entry to the settings file at
 * once.
 */
#include "foundation/parameters.h"

#include <algorithm>
#include <iterator>

#include "foundation/log.h"
#include "foundation/settings_file.h"

namespace cvl {
namespace {

// Shows the value in memory even when the default was the one being appended, and is dropped once
// a stop is requested.
void lf_logAppendFailure(const std::string& key, const std::string& currentValue) {
  gf_logUnlessClosing(fmt::format("{}adding xml parameter {} with {} failed!", "===> ", key, currentValue));
}

// The position of the first equal item, so with duplicates the earliest wins; for items {5, 10,
// 20} and wanted 10 it is 1, and for 7 it is nullopt.
template <typename Item>
std::optional<std::size_t> lf_indexOf(const std::vector<Item>& items, const Item& wanted) {
  const auto found = std::find(items.begin(), items.end(), wanted);
  if (found == items.end()) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(std::distance(items.begin(), found));
}

// Selection by exact index: the combo box's own prefix search would show a shorter choice as the first longer one
// that begins with it.
void lf_fillCombo(ui::Handle combo, const std::vector<std::string>& items, std::optional<std::size_t> selected) {
  if (!ui::isWindow(combo)) {
    return;
  }
  ui::comboReset(combo);
  for (const auto& item : items) {
    ui::comboAdd(combo, item);
  }
  // When the value is not among the items, this call selects nothing.
  if (selected) {
    ui::comboSelectIndex(combo, static_cast<int>(*selected));
  }
}

}  // namespace

// The argument is built before the lock is taken, so the lock covers only the move into text_.
GuardedString& GuardedString::operator=(std::string text) {
  const std::lock_guard lock{mutex_};
  text_ = std::move(text);
  return *this;
}

// Returns a copy, so the caller never holds a reference to text_ once the lock is released.
std::string GuardedString::get() const {
  const std::lock_guard lock{mutex_};
  return text_;
}

bool GuardedString::empty() const {
  const std::lock_guard lock{mutex_};
  return text_.empty();
}

// Compares under the guarded string's lock, without the copy that get() would make.
bool operator==(const GuardedString& guarded, std::string_view text) {
  const std::lock_guard lock{guarded.mutex_};
  return guarded.text_ == text;
}

Parameter::~Parameter() = default;
OptionControl::~OptionControl() = default;

// A string has no range, so the minimum and maximum simply repeat the initial text.
StringParameter::StringParameter(std::string name, std::string initial)
    : Parameter(std::move(name)), defaultValue(initial), minValue(initial), maxValue(initial), value(initial) {}

StringParameter::~StringParameter() = default;

// The new text is stored before the save, so gf_saveStringParameter writes and logs the new value.
void StringParameter::setValue(std::string text) {
  value = std::move(text);
  gf_saveStringParameter(*this);
}

// The value is escaped so that a setting's text cannot begin a log line of its own; the key is
// written as it is.
void StringParameter::log() const {
  gf_logUnlessClosing(fmt::format("{}=\"{}\"", key, gf_escaped(value.get())));
}

// With writeDefaults the default goes into the file, but the value in memory is left unchanged and
// is what the log shows.
void StringParameter::appendTo(pugi::xml_node parameters, bool writeDefaults) const {
  const std::string current = value.get();
  if (!gf_appendStringParameter(parameters, key, writeDefaults ? defaultValue.get() : current)) {
    lf_logAppendFailure(key, current);
  }
  log();
}

// A missing entry gives the default, while an entry that is present but empty gives an empty text.
// The result tells the caller whether the file held the entry, so that a missing one can be
// appended.
bool StringParameter::readFrom(pugi::xml_node document) {
  const auto stored = gf_getStringParameter(document, key);
  value = stored ? *stored : defaultValue.get();
  log();
  return stored.has_value();
}

BoolParameter::BoolParameter(std::string name, bool initial)
    : Parameter(std::move(name)), defaultValue(initial), minValue(initial), maxValue(initial), value(initial) {}

BoolParameter::~BoolParameter() = default;

void BoolParameter::log() const {
  gf_logUnlessClosing(fmt::format("{}={}", key, value.load()));
}

// Reads the atomic once, so the value written and the value in the failure line agree.
void BoolParameter::appendTo(pugi::xml_node parameters, bool writeDefaults) const {
  const bool current = value;
  if (!gf_appendBoolParameter(parameters, key, writeDefaults ? defaultValue : current)) {
    lf_logAppendFailure(key, fmt::format("{}", current));
  }
  log();
}

// The initial value is not checked against lowest and highest.
IntParameter::IntParameter(std::string name, std::int32_t initial, std::int32_t lowest, std::int32_t highest)
    : Parameter(std::move(name)), defaultValue(initial), minValue(lowest), maxValue(highest), value(initial) {}

IntParameter::~IntParameter() = default;

void IntParameter::log() const {
  gf_logUnlessClosing(fmt::format("{}={}", key, value.load()));
}

void IntParameter::appendTo(pugi::xml_node parameters, bool writeDefaults) const {
  const std::int32_t current = value;
  if (!gf_appendIntParameter(parameters, key, writeDefaults ? defaultValue : current)) {
    lf_logAppendFailure(key, fmt::format("{}", current));
  }
  log();
}

// Takes a 64-bit number so that values beyond the 32-bit range compare correctly before narrowing;
// with a range of 1..100, 250 gives 100, -3 gives 1 and 42 gives 42.
std::int32_t IntParameter::clampToRange(std::int64_t number) const {
  if (number > maxValue) {
    return maxValue;
  }
  if (number < minValue) {
    return minValue;
  }
  // Narrowing happens only after both bounds are checked, so the cast never truncates while
  // minValue ≤ maxValue.
  return static_cast<std::int32_t>(number);
}

CheckBoxParameter::CheckBoxParameter(std::string name, bool initial, std::uint16_t id, std::uint32_t row)
    : BoolParameter(std::move(name), initial), OptionControl(id, row) {}

CheckBoxParameter::~CheckBoxParameter() = default;

// The range comes from the list's first and last entries, so it matches the choices only when the
// list is ascending. The list is read before it is moved into choices, because base classes are
// initialised before members.
IntChoiceParameter::IntChoiceParameter(std::string name, std::int32_t initial, std::vector<std::int32_t> list,
                                       std::uint16_t id, std::uint32_t row)
    : IntParameter(std::move(name), initial, list.front(), list.back()),
      OptionControl(id, row),
      choices(std::move(list)) {}

IntChoiceParameter::~IntChoiceParameter() = default;

std::optional<std::size_t> IntChoiceParameter::indexOf(std::int32_t number) const {
  return lf_indexOf(choices, number);
}

// Choices {10, 20, 40} with a value of 20 add "10", "20" and "40" and select index 1; a value of
// 30 selects nothing.
void IntChoiceParameter::fillCombo() const {
  std::vector<std::string> texts;
  texts.reserve(choices.size());
  for (const auto choice : choices) {
    texts.push_back(fmt::format("{}", choice));
  }
  lf_fillCombo(hwnd, texts, indexOf(value));
}

// As with ints, the range is the list's first and last entry.
FloatChoiceParameter::FloatChoiceParameter(std::string name, float initial, std::vector<float> list, std::uint16_t id,
                                           std::uint32_t row)
    : Parameter(std::move(name)),
      OptionControl(id, row),
      defaultValue(initial),
      minValue(list.front()),
      maxValue(list.back()),
      value(initial),
      choices(std::move(list)) {}

FloatChoiceParameter::~FloatChoiceParameter() = default;

EditParameter::EditParameter(std::string name, std::string initial, std::uint16_t id, std::uint32_t row)
    : StringParameter(std::move(name), std::move(initial)), OptionControl(id, row) {}

EditParameter::~EditParameter() = default;

// The initial text need not be one of the choices.
StringChoiceParameter::StringChoiceParameter(std::string name, std::string initial, std::vector<std::string> list,
                                             std::uint16_t id, std::uint32_t row)
    : EditParameter(std::move(name), std::move(initial), id, row), choices(std::move(list)) {}

StringChoiceParameter::~StringChoiceParameter() = default;

std::optional<std::size_t> StringChoiceParameter::indexOfValue() const {
  return lf_indexOf(choices, value.get());
}

void StringChoiceParameter::fillCombo() const {
  lf_fillCombo(hwnd, choices, indexOfValue());
}

SharedChoiceParameter::SharedChoiceParameter(std::string name, std::string initial,
                                             std::shared_ptr<std::vector<std::string>> list, std::uint16_t id,
                                             std::uint32_t row)
    : EditParameter(std::move(name), std::move(initial), id, row), choices(std::move(list)) {}

SharedChoiceParameter::~SharedChoiceParameter() = default;

// A null list fills an empty combo. The selection is looked up in the same copy that fills the
// combo, so the index matches what was added.
void SharedChoiceParameter::fillCombo() const {
  const std::vector<std::string> items = choices ? *choices : std::vector<std::string>{};
  lf_fillCombo(hwnd, items, lf_indexOf(items, value.get()));
}

// The caption serves as the key; the control carries no value.
ButtonControl::ButtonControl(std::string caption, std::uint16_t id, std::uint32_t row)
    : Parameter(std::move(caption)), OptionControl(id, row) {}

ButtonControl::~ButtonControl() = default;

}  // namespace cvl
