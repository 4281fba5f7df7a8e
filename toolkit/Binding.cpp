/*
 * Holds a binding's path, mode, format, converter and optional explicit source, and makes the
 * BindingExpression that applies it to one target. The path is split into steps once, when set, so
 * expressions walk the parsed steps instead of the text.
 */
#include "toolkit/Binding.h"

#include "toolkit/BindingExpression.h"

namespace tk {

// Converter and ConverterParameter belong to this class; Mode and StringFormat belong to
// BindingBase, so they are assigned in the body.
Binding::Binding(std::string path, BindingMode mode, std::shared_ptr<IValueConverter> converter,
    Value converterParameter, std::string stringFormat)
    : Converter(std::move(converter))
    , ConverterParameter(std::move(converterParameter))
{
    Mode = mode;
    StringFormat = std::move(stringFormat);
    SetPath(std::move(path));
}

void Binding::SetPath(std::string path)
{
    // Parsing first means a path that throws leaves the old path and steps in place.
    steps_ = ParsePath(path);
    path_ = std::move(path);
}

void Binding::SetSource(const Value& source)
{
    hasSource_ = true;
    // Objects are held by weak reference with the stored value cleared; an empty value still marks
    // HasSource, and ResolveRoot then finds no root.
    if (auto object = source.AsObject()) {
        sourceRef_ = ObjectRef(*object);
        sourceValue_ = Value();
    } else {
        sourceRef_ = ObjectRef();
        sourceValue_ = source;
    }
}

void Binding::SetSource(const Object& source)
{
    hasSource_ = true;
    sourceRef_ = ObjectRef(source);
    sourceValue_ = Value();
}

std::vector<PathStep> Binding::ParsePath(const std::string& path)
{
    std::vector<PathStep> steps;
    std::size_t pos = 0;
    auto trimmed = path;
    if (trimmed.empty() || trimmed == ".") {
        return steps;
    }
    // Example: "Lines[2].Amount" gives name "Lines", index "2", name "Amount"; one dot after a
    // name or ']' is skipped, so "a..b" gives an empty name step between a and b.
    while (pos < trimmed.size()) {
        if (trimmed[pos] == '[') {
            auto close = trimmed.find(']', pos);
            if (close == std::string::npos) {
                throw ArgumentError("The binding path '" + path + "' has an unclosed '['.");
            }
            steps.push_back({ true, trimmed.substr(pos + 1, close - pos - 1) });
            pos = close + 1;
            if (pos < trimmed.size() && trimmed[pos] == '.') {
                ++pos;
            }
            continue;
        }
        auto end = trimmed.find_first_of(".[", pos);
        if (end == std::string::npos) {
            end = trimmed.size();
        }
        std::string name = trimmed.substr(pos, end - pos);
        if (name.find(']') != std::string::npos) {
            throw ArgumentError("The binding path '" + path + "' has a ']' without '['.");
        }
        steps.push_back({ false, std::move(name) });
        pos = end;
        if (pos < trimmed.size() && trimmed[pos] == '.') {
            ++pos;
        }
    }
    return steps;
}

std::unique_ptr<BindingExpression> Binding::CreateExpression(
    BindableObject& target, const BindableProperty& property, ValueLayer layer) const
{
    // shared_from_this needs the binding to be owned by a shared_ptr; the expression then keeps it
    // alive.
    auto self = std::static_pointer_cast<const Binding>(shared_from_this());
    return std::make_unique<BindingExpression>(std::move(self), target, property, layer);
}

} // namespace tk
