// Binding: a path (dotted, with indexers) read from an explicit source or from the target's
// binding context, with a mode, a text format and an optional value converter.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/BindingBase.h"
#include "toolkit/IValueConverter.h"
#include "toolkit/Value.h"

namespace tk {

/// One step of a binding path: a property name or a bracketed index.
struct PathStep {
    bool IsIndex = false;
    std::string Text;
};

/// The text a binding with StringFormat `format` shows for `value` (fmt syntax, e.g. "{:.2f}");
/// a format that does not fit the value gives the value's plain text.
std::string FormatValue(const std::string& format, const Value& value);

/// A path (dotted, with indexers) read from an explicit source or from the target's binding
/// context, with a mode, a text format and an optional value converter.
class Binding : public BindingBase {
    TK_OBJECT(Binding, BindingBase)
public:
    Binding() = default;
    explicit Binding(std::string path, BindingMode mode = BindingMode::Default,
        std::shared_ptr<IValueConverter> converter = nullptr, Value converterParameter = {},
        std::string stringFormat = {});

    /// "Name", "Owner.Address.City", "Lines[2].Amount"; "" or "." is the source itself.
    const std::string& Path() const { return path_; }
    void SetPath(std::string path);
    const std::vector<PathStep>& Steps() const { return steps_; }

    std::shared_ptr<IValueConverter> Converter;
    Value ConverterParameter;

    /// An explicit source. Objects are held weakly (a binding never keeps its source alive,
    /// so an object may bind its own children to itself); other values are copied.
    void SetSource(const Value& source);
    void SetSource(const Object& source);
    bool HasSource() const { return hasSource_; }
    /// The source object, or null when the source is not an object or is gone.
    Object* SourceObject() const { return sourceRef_.Get(); }
    const Value& SourceValue() const { return sourceValue_; }

    std::unique_ptr<BindingExpression> CreateExpression(
        BindableObject& target, const BindableProperty& property, ValueLayer layer) const override;

    /// Splits a path into steps; throws ArgumentError on an unbalanced bracket.
    static std::vector<PathStep> ParsePath(const std::string& path);

private:
    std::string path_;
    std::vector<PathStep> steps_;
    bool hasSource_ = false;
    ObjectRef sourceRef_;
    Value sourceValue_;
};

} // namespace tk
