// Index:
//   [SECTION] Document       parsed XML with line numbers
//   [SECTION] Builder        the walk: names first, then elements in document order
//     Load / LoadInto        -> CollectNames -> Apply(root) -> Commit (existing root only)
//     Apply(element)         -> attributes (properties, attached properties, events)
//                            -> children (property elements, content, resources)
//     Style, Setter          -> setters resolved against the style's target type
//     ProvideValue           -> text conversion or markup extensions (Binding, StaticResource...)
//     Templates              -> content built later, from the same parsed document
//
// Objects the document creates are fresh and are built in place. Operations on an existing
// root (its properties, the collections it holds, its resources, names, events) are checked
// at once and queued; they run only after the whole document was built.
#include "toolkit/markup/DocumentBuilder.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <pugixml.hpp>

#include "toolkit/BindableObject.h"
#include "toolkit/Binding.h"
#include "toolkit/BindingMode.h"
#include "toolkit/Element.h"
#include "toolkit/IValueConverter.h"
#include "toolkit/NameScope.h"
#include "toolkit/ResourceDictionary.h"
#include "toolkit/Style.h"
#include "toolkit/Text.h"
#include "toolkit/TypeRegistry.h"
#include "toolkit/markup/IMarkupHandlers.h"
#include "toolkit/markup/MarkupError.h"
#include "toolkit/markup/MarkupExtension.h"
#include "toolkit/markup/MarkupRegistry.h"

namespace tk {

namespace {

// [SECTION] Document

/// The parsed document; templates keep it alive to build their content later.
struct Document {
    // The raw text. The parser's offsets index into it, and LineOf searches it for attribute
    // names.
    std::string Source;
    pugi::xml_document Xml;
    // The offset where each line begins. It starts with 0, so LineAt's count of line starts at or
    // before an offset is a 1-based line number.
    std::vector<std::size_t> LineStarts;

    int LineAt(std::ptrdiff_t offset) const
    {
        if (offset < 0) {
            return 0;
        }
        auto it = std::upper_bound(
            LineStarts.begin(), LineStarts.end(), static_cast<std::size_t>(offset));
        return static_cast<int>(it - LineStarts.begin());
    }

    int LineOf(const pugi::xml_node& node) const { return LineAt(node.offset_debug()); }

    /// The line of an attribute: pugixml records offsets of nodes only, so find the
    /// attribute's name (followed by '=') after its element's start.
    int LineOf(const pugi::xml_node& node, const pugi::xml_attribute& attribute) const
    {
        std::string_view source = Source;
        std::string_view name = attribute.name();
        auto start = static_cast<std::size_t>(std::max<std::ptrdiff_t>(node.offset_debug(), 0));
        // A match counts only when whitespace comes before it and, after optional spaces, an '='
        // follows. In <Label x:Name="Text" Text="hi"> the search for Text skips the quoted value
        // and takes the attribute.
        for (auto pos = source.find(name, start); pos != std::string_view::npos;
             pos = source.find(name, pos + 1)) {
            bool separated = pos > 0 && std::isspace(static_cast<unsigned char>(source[pos - 1]));
            auto after = source.find_first_not_of(" \t\r\n", pos + name.size());
            if (separated && after != std::string_view::npos && source[after] == '=') {
                return LineAt(static_cast<std::ptrdiff_t>(pos));
            }
        }
        // If no such match follows the element's start, the element's own line is used.
        return LineOf(node);
    }
};

std::shared_ptr<const Document> Parse(std::string_view text)
{
    auto document = std::make_shared<Document>();
    document->Source = std::string(text);
    document->LineStarts.push_back(0);
    for (std::size_t i = 0; i < document->Source.size(); ++i) {
        if (document->Source[i] == '\n') {
            document->LineStarts.push_back(i + 1);
        }
    }
    auto result = document->Xml.load_buffer(
        document->Source.data(), document->Source.size(), pugi::parse_default, pugi::encoding_utf8);
    // Malformed XML throws MarkupError at the line of the parser's error offset, with the parser's
    // description of the error.
    if (!result) {
        throw MarkupError(document->LineAt(result.offset),
            std::string("the document is not well-formed XML: ") + result.description() + ".");
    }
    return document;
}

// [SECTION] Names and text helpers

bool StartsWith(std::string_view text, std::string_view prefix)
{
    // substr clamps to the text, so a text shorter than the prefix compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

/// The name without its namespace prefix ("x:String" -> "String").
std::string_view LocalName(std::string_view name)
{
    auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool IsNamespaceDeclaration(std::string_view name)
{
    // Namespace declarations are only recognised so they can be skipped; no namespace URI is
    // checked anywhere in the builder.
    return name == "xmlns" || StartsWith(name, "xmlns:");
}

/// True when `name` is the name of `type` or of one of its bases.
bool NamesTypeOrBase(const TypeInfo& type, std::string_view name)
{
    // First walks the type's own base chain by name. Failing that, it accepts any registered type
    // under that name that the type is assignable to.
    for (const TypeInfo* t = &type; t != nullptr; t = t->Base()) {
        if (t->Name() == name) {
            return true;
        }
    }
    if (const auto* entry = TypeRegistry::Find(name)) {
        return entry->Type->IsAssignableFrom(type);
    }
    return false;
}

std::string Quote(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

/// "a Label", "an Entry".
std::string AOrAn(const std::string& name)
{
    // Only the first letter is checked against uppercase vowels: "Entry" gives "an Entry" and
    // "Label" gives "a Label".
    bool vowel
        = !name.empty() && std::string_view("AEIOU").find(name.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + name;
}

const BindableProperty* Bindable(const PropertyInfo& property)
{
    // BindableHandle is null for plain properties. Callers use a null result to tell them apart
    // from bindable ones.
    return static_cast<const BindableProperty*>(property.BindableHandle);
}

bool IsTextNode(const pugi::xml_node& node)
{
    // CDATA sections count as text, just like plain character data.
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// [SECTION] Builder

/// What a template's content sees of the document around the template.
struct OuterScope {
    /// Innermost first. Held weakly: a template often lives in one of these dictionaries.
    std::vector<std::weak_ptr<ResourceDictionary>> Resources;
    // The names of the enclosing documents, so template content can use x:Reference to reach
    // objects outside the template.
    std::map<std::string, ObjectRef, std::less<>> Names;
    /// The document's root: the handler owner, and where resource lookup continues.
    ObjectRef Root;
};

/// A value from an attribute: a constant, or a binding to attach.
struct Provided {
    // When Binding is set, the caller attaches it and ignores Value; otherwise Value is the
    // constant to assign.
    tk::Value Value;
    std::shared_ptr<BindingBase> Binding;
};

/// One child of an element or property element: a built value, or text.
struct Item {
    Value Built;
    std::string Text;
    // Says whether Text or Built holds the child. Line is kept for error messages about that
    // child.
    bool IsText = false;
    int Line = 0;
};

// Walks one parsed document, or one template's content, building objects. It keeps the names it
// collected, the objects it created up front, a stack of frames for the elements being applied
// and, for an existing root, the queued steps that Commit runs.
class Builder {
public:
    // outer is null for a top-level document. Template content gets the scope that was captured
    // when its template was created.
    Builder(std::shared_ptr<const Document> document, std::shared_ptr<const OuterScope> outer)
        : document_(std::move(document))
        , outer_(std::move(outer))
    {
    }

    // Named objects are created first, so x:Reference works in both directions. The root is then
    // built (it may be one of those objects), and its names are registered last.
    std::shared_ptr<Object> BuildNew()
    {
        pugi::xml_node node = document_->Xml.document_element();
        CollectNames(node);
        // A value element such as <Color> cannot be the root, since the result must be an object.
        if (MarkupRegistry::FindValueType(LocalName(node.name())) != nullptr) {
            Fail(node, "the document's root must be an object, not a value.");
        }
        auto root = CreateObject(node);
        // root_ is set before the walk, so FindNamed, HandlerOwner and FindResource can see the
        // root while its children are built.
        root_ = root.get();
        BuildObject(node, root);
        RegisterNames(*root, false);
        return root;
    }

    void BuildInto(Object& root)
    {
        pugi::xml_node node = document_->Xml.document_element();
        std::string_view name = LocalName(node.name());
        const auto* entry = TypeRegistry::Find(name);
        // A Style, a template or an unregistered element can only be created from markup, so none
        // of them can describe an object that already exists.
        if (name == "Style" || MarkupRegistry::FindTemplate(name) || entry == nullptr) {
            Fail(node,
                "cannot load a <" + std::string(node.name()) + "> document into an existing "
                    + root.GetType().Name() + ".");
        }
        // The document's root type must be the object's type or a base of it. A <View> document
        // loads into a ListView; a <ListView> document cannot load into a plain View.
        if (!entry->Type->IsAssignableFrom(root.GetType())) {
            Fail(node,
                "the document's root is " + AOrAn(entry->Type->Name()) + ", which "
                    + AOrAn(root.GetType().Name()) + " is not.");
        }
        root_ = &root;
        // Set before CollectNames, so an x:Name on the root element names the given object rather
        // than creating a new one.
        existingRoot_ = true;
        CollectNames(node);
        // With deferred set, every change to the root is checked now but queued. Commit runs the
        // queue only after the whole document was built without error.
        Apply(node, root, true);
        Commit(root);
    }

    // The template factory calls this with a fresh Builder for each use, so each piece of content
    // gets its own objects and its own names.
    std::shared_ptr<Object> BuildTemplateContent(pugi::xml_node node)
    {
        CollectNames(node);
        auto content = BuildElement(node).AsObject();
        // A value element such as <Color> builds a value, not an object, so it cannot be the
        // content.
        if (!content) {
            Fail(node, "a template's content must be an object, not a value.");
        }
        RegisterNames(*content, false);
        return content;
    }

private:
    // One frame for each element being applied, innermost last. FindResource and CreateTemplate
    // walk the frames from the innermost out.
    struct Frame {
        Object* Target = nullptr;
        Element* AsElement = nullptr;
        /// Resources being filled for this element (an existing root's pending ones).
        std::shared_ptr<ResourceDictionary> Resources;
        // True for the existing root. Lookups then skip the root's own Resources and rely on the
        // dictionary in Resources instead.
        bool Deferred = false;
    };
    struct NameEntry {
        Object* Target = nullptr;
        int Line = 0;
    };
    // A queued change to an existing root, with the line that Commit names if the change throws.
    struct Pending {
        int Line = 0;
        std::function<void()> Run;
    };

    // [SECTION] Errors

    [[noreturn]] void Fail(int line, const std::string& problem) const
    {
        throw MarkupError(line, problem);
    }
    [[noreturn]] void Fail(const pugi::xml_node& node, const std::string& problem) const
    {
        Fail(document_->LineOf(node), problem);
    }

    /// Runs `step` now, or queues it when it changes an existing root. Errors name the line.
    void Run(bool deferred, int line, const std::string& what, std::function<void()> step)
    {
        // Queued steps run later in Commit, which reports a failure with the line stored here.
        if (deferred) {
            pending_.push_back({ line, std::move(step) });
            return;
        }
        try {
            step();
        } catch (const MarkupError&) {
            throw;
        } catch (const std::exception& error) {
            Fail(line, what + ": " + error.what());
        }
    }

    // [SECTION] Names

    /// Creates every named object up front, so x:Reference finds objects declared later.
    void CollectNames(const pugi::xml_node& node)
    {
        std::string_view local = LocalName(node.name());
        bool propertyElement = local.find('.') != std::string_view::npos;
        // The builder does not descend into template elements. Their content collects its own
        // names each time it is built.
        if (!propertyElement && MarkupRegistry::FindTemplate(local)) {
            return;
        }
        if (auto name = node.attribute("x:Name")) {
            if (propertyElement) {
                Fail(node, "a property element cannot have an x:Name.");
            }
            Object* target = nullptr;
            // The existing root's x:Name refers to the given object itself.
            if (existingRoot_ && node == document_->Xml.document_element()) {
                target = root_;
            } else if (MarkupRegistry::FindValueType(local)) {
                Fail(
                    node, "x:Name needs an object; <" + std::string(node.name()) + "> is a value.");
            } else {
                // The object is created now and stored by node identity. CreateObject hands back
                // this same object when the walk reaches the node, so a reference made earlier
                // points at the finished object.
                auto object = CreateObject(node);
                precreated_.emplace(node.internal_object(), object);
                target = object.get();
            }
            AddName(name.value(), target, document_->LineOf(node, name));
        }
        for (const auto& child : node.children()) {
            if (child.type() == pugi::node_element) {
                CollectNames(child);
            }
        }
    }

    void AddName(const std::string& name, Object* target, int line)
    {
        // An empty name fails, and so does a name used twice in one document; the message gives
        // the line of the first use.
        if (name.empty()) {
            Fail(line, "x:Name must not be empty.");
        }
        auto [it, added] = names_.emplace(name, NameEntry { target, line });
        if (!added) {
            Fail(line,
                "the name '" + name + "' is already used at line " + std::to_string(it->second.Line)
                    + ".");
        }
    }

    /// Registers the document's names in the root's name scope (made when it has none).
    /// Roots that are not bindable keep their names to the document.
    void RegisterNames(Object& root, bool checkOnly)
    {
        auto* bindable = dynamic_cast<BindableObject*>(&root);
        // Only bindable roots have name scopes. For other roots the names serve only this
        // document's references while it is built.
        if (names_.empty() || bindable == nullptr) {
            return;
        }
        auto scope = NameScope::GetNameScope(*bindable);
        // Commit uses this check before it changes anything. A name the root's scope already gives
        // to a different object fails; the same name for the same object is allowed.
        if (checkOnly) {
            for (const auto& [name, entry] : names_) {
                Object* existing = scope ? scope->FindByName(name) : nullptr;
                if (existing != nullptr && existing != entry.Target) {
                    Fail(entry.Line, "the name '" + name + "' is already registered on the root.");
                }
            }
            return;
        }
        if (!scope) {
            scope = std::make_shared<NameScope>();
            NameScope::SetNameScope(*bindable, scope);
        }
        for (const auto& [name, entry] : names_) {
            // A name already mapped to the same object is not registered a second time.
            if (scope->FindByName(name) != entry.Target) {
                scope->RegisterName(name, *entry.Target);
            }
        }
    }

    Object* FindNamed(std::string_view name) const
    {
        // Lookup order: this document's names, then the names captured around a template, then the
        // name scope of the root.
        if (auto it = names_.find(name); it != names_.end()) {
            return it->second.Target;
        }
        if (outer_) {
            if (auto it = outer_->Names.find(name); it != outer_->Names.end()) {
                return it->second.Get();
            }
        }
        if (auto* bindable = dynamic_cast<BindableObject*>(root_)) {
            if (auto scope = NameScope::GetNameScope(*bindable)) {
                return scope->FindByName(name);
            }
        }
        return nullptr;
    }

    // [SECTION] Commit (existing root)

    void Commit(Object& root)
    {
        // All conflicts, in names and in resource keys, are found before any queued step runs, so
        // these failures leave the root untouched.
        RegisterNames(root, true);
        auto* element = dynamic_cast<Element*>(&root);
        if (pendingResources_ && element != nullptr && element->HasResources()) {
            for (const auto& [key, value] : pendingResources_->Entries()) {
                if (element->Resources()->ContainsKey(key)) {
                    Fail(pendingResourcesLine_, "the root already has a resource '" + key + "'.");
                }
            }
        }
        int line = document_->LineOf(document_->Xml.document_element());
        try {
            // The pending resources are merged into the root's existing dictionary, which is then
            // set again. A root with no resources takes the pending dictionary as it is.
            if (pendingResources_ && element != nullptr) {
                if (element->HasResources()) {
                    auto resources = element->Resources();
                    for (const auto& [key, value] : pendingResources_->Entries()) {
                        resources->Add(key, value);
                    }
                    element->SetResources(resources);
                } else {
                    element->SetResources(pendingResources_);
                }
            }
            // Steps run in document order. line follows the step being run, so an error points at
            // the markup that caused it.
            for (const auto& step : pending_) {
                line = step.Line;
                step.Run();
            }
            // Names are registered only after every step succeeded.
            RegisterNames(root, false);
        } catch (const std::exception& error) {
            // By this point some steps may have run, and the message says that the root was left
            // partly assigned.
            Fail(line,
                std::string(error.what()) + " (the " + root.GetType().Name()
                    + " was left partly assigned).");
        }
    }

    // [SECTION] Elements

    std::shared_ptr<Object> CreateObject(const pugi::xml_node& node)
    {
        // An object that CollectNames created for a named node is returned instead of being
        // created again.
        if (auto it = precreated_.find(node.internal_object()); it != precreated_.end()) {
            return it->second;
        }
        std::string_view name = LocalName(node.name());
        // Styles and templates are made by their own builders, since a Style needs its TargetType
        // and a template needs its content.
        if (name == "Style") {
            return CreateStyle(node);
        }
        if (auto entry = MarkupRegistry::FindTemplate(name)) {
            return CreateTemplate(node, *entry);
        }
        const auto* entry = TypeRegistry::Find(name);
        if (entry == nullptr) {
            Fail(node, "unknown element <" + std::string(node.name()) + ">.");
        }
        // A registered type without a Create factory cannot come from markup. An exception thrown
        // by the factory is reported with the element's line.
        if (!entry->Create) {
            Fail(node, AOrAn(entry->Type->Name()) + " cannot be created from markup.");
        }
        try {
            return entry->Create();
        } catch (const std::exception& error) {
            Fail(node, "creating " + AOrAn(entry->Type->Name()) + " failed: " + error.what());
        }
    }

    /// Builds an object element (or a value element such as <Color>Red</Color>).
    Value BuildElement(const pugi::xml_node& node)
    {
        std::string_view name = LocalName(node.name());
        // Property elements such as <Label.Text> are valid only directly inside an object element;
        // ApplyChildren and ApplyPropertyElement handle them there.
        if (name.find('.') != std::string_view::npos) {
            Fail(node,
                "the property element <" + std::string(node.name()) + "> is not allowed here.");
        }
        // A registered value type is built from the element's text, e.g. <Color>Red</Color>, and
        // cannot carry attributes.
        if (const TypeInfo* type = MarkupRegistry::FindValueType(name)) {
            CheckKey(node);
            return BuildValueElement(node, *type);
        }
        auto object = CreateObject(node);
        BuildObject(node, object);
        return Value(object);
    }

    void BuildObject(const pugi::xml_node& node, const std::shared_ptr<Object>& object)
    {
        CheckKey(node);
        auto name = node.attribute("x:Name");
        // CollectNames already named the nodes it created. This covers the named nodes it skips,
        // such as a template element that carries an x:Name.
        if (name && !precreated_.contains(node.internal_object())) {
            AddName(name.value(), object.get(), document_->LineOf(node, name));
        }
        Apply(node, *object, false);
    }

    Value BuildValueElement(const pugi::xml_node& node, const TypeInfo& type)
    {
        // Only namespace declarations and x:Key are allowed. Any other attribute fails.
        for (const auto& attribute : node.attributes()) {
            std::string_view name = attribute.name();
            if (!IsNamespaceDeclaration(name) && name != "x:Key") {
                Fail(document_->LineOf(node, attribute),
                    "a <" + std::string(node.name()) + "> value takes no attribute '"
                        + std::string(name) + "'.");
            }
        }
        std::string text;
        // The text children are joined, then trimmed once, then converted. A child element fails.
        for (const auto& child : node.children()) {
            if (!IsTextNode(child)) {
                Fail(child, "a <" + std::string(node.name()) + "> value holds only text.");
            }
            text += child.value();
        }
        return Convert(Text::Trim(text), type, nullptr, document_->LineOf(node));
    }

    void CheckKey(const pugi::xml_node& node) const
    {
        // FillDictionary sets keyedNode_ just before it builds each entry, so only a resource
        // entry itself may carry x:Key; an element nested inside an entry may not.
        if (node.attribute("x:Key") && node.internal_object() != keyedNode_) {
            Fail(node, "x:Key is allowed only on the entries of resources.");
        }
    }

    /// Applies an element's attributes and children to `target`.
    void Apply(const pugi::xml_node& node, Object& target, bool deferred)
    {
        // Pop's destructor removes the frame whether Apply returns or throws, so frames_ always
        // matches the elements being applied.
        frames_.push_back({ &target, dynamic_cast<Element*>(&target), nullptr, deferred });
        struct Pop {
            std::vector<Frame>& Frames;
            ~Pop() { Frames.pop_back(); }
        } pop { frames_ };

        // A Style reads its own attributes and Setters. A ResourceDictionary takes only
        // directives, and its children become entries.
        if (auto* style = dynamic_cast<Style*>(&target)) {
            ApplyStyle(node, *style);
            return;
        }
        if (auto* dictionary = dynamic_cast<ResourceDictionary*>(&target)) {
            ApplyDirectivesOnly(node);
            FillDictionary(node, dictionary, deferred, node);
            return;
        }
        ApplyAttributes(node, target, deferred);
        // A template element's children are its content, which the template's factory builds
        // later, so only its attributes are applied here.
        if (MarkupRegistry::FindTemplate(LocalName(node.name()))) {
            return;
        }
        ApplyChildren(node, target, deferred);
    }

    /// Checks that an element has no attributes but namespaces and x: directives.
    void ApplyDirectivesOnly(const pugi::xml_node& node)
    {
        for (const auto& attribute : node.attributes()) {
            std::string_view name = attribute.name();
            if (!IsNamespaceDeclaration(name) && !IsDirective(node, attribute)) {
                Fail(document_->LineOf(node, attribute),
                    AOrAn(std::string(LocalName(node.name()))) + " has no property '"
                        + std::string(name) + "'.");
            }
        }
    }

    /// True for x:Name, x:Key and x:Class; other x: attributes fail.
    bool IsDirective(const pugi::xml_node& node, const pugi::xml_attribute& attribute) const
    {
        std::string_view name = attribute.name();
        if (!StartsWith(name, "x:")) {
            return false;
        }
        // x:Key and x:Class are accepted and ignored here, and x:Name is handled by CollectNames
        // and BuildObject. Any other x: attribute fails rather than being read as a property.
        if (name == "x:Name" || name == "x:Key" || name == "x:Class") {
            return true;
        }
        Fail(document_->LineOf(node, attribute), "unknown directive '" + std::string(name) + "'.");
    }

    void ApplyAttributes(const pugi::xml_node& node, Object& target, bool deferred)
    {
        for (const auto& attribute : node.attributes()) {
            std::string_view name = attribute.name();
            if (IsNamespaceDeclaration(name) || IsDirective(node, attribute)) {
                continue;
            }
            ApplyAttribute(LocalName(name), attribute.value(), document_->LineOf(node, attribute),
                target, deferred);
        }
    }

    void ApplyAttribute(
        std::string_view name, std::string_view text, int line, Object& target, bool deferred)
    {
        const TypeInfo& type = target.GetType();
        // A dotted name is either the target's own property written in qualified form or an
        // attached property. A plain name is a property first, then an event, e.g.
        // Clicked="OnClicked".
        if (auto dot = name.find('.'); dot != std::string_view::npos) {
            const auto& property
                = ResolveQualified(type, name.substr(0, dot), name.substr(dot + 1), line);
            SetProperty(target, property, text, line, deferred);
            return;
        }
        if (const auto* property = type.FindProperty(name)) {
            SetProperty(target, *property, text, line, deferred);
            return;
        }
        if (auto event = MarkupRegistry::FindEvent(type, name)) {
            WireEvent(target, name, *event, text, line, deferred);
            return;
        }
        Fail(line, AOrAn(type.Name()) + " has no property or event '" + std::string(name) + "'.");
    }

    /// "Owner.Property": a property of the target's own type, or an attached property.
    const PropertyInfo& ResolveQualified(
        const TypeInfo& type, std::string_view owner, std::string_view name, int line) const
    {
        std::string qualified = std::string(owner) + "." + std::string(name);
        // When the owner names the target's type or a base, the name must be the target's own
        // property; e.g. Label.Text on a Label is the same as Text.
        if (NamesTypeOrBase(type, owner)) {
            if (const auto* property = type.FindProperty(name)) {
                return *property;
            }
            Fail(line, AOrAn(type.Name()) + " has no property '" + std::string(name) + "'.");
        }
        const auto* entry = TypeRegistry::Find(owner);
        if (entry == nullptr) {
            Fail(line, "unknown type '" + std::string(owner) + "' in '" + qualified + "'.");
        }
        const auto* property = entry->Type->FindProperty(name);
        // Otherwise the owner must be a registered type whose property of that name is an attached
        // bindable property, e.g. Grid.Row on a Label.
        if (property == nullptr || Bindable(*property) == nullptr
            || !Bindable(*property)->IsAttached()) {
            Fail(line, "'" + qualified + "' is not an attached property.");
        }
        return *property;
    }

    // [SECTION] Children

    void ApplyChildren(const pugi::xml_node& node, Object& target, bool deferred)
    {
        // Trimmed non-empty text and built child elements are collected in order as content.
        // Property elements are applied at once, as the walk reaches them.
        std::vector<Item> content;
        for (const auto& child : node.children()) {
            if (IsTextNode(child)) {
                auto text = Text::Trim(child.value());
                if (!text.empty()) {
                    content.push_back({ {}, std::string(text), true, document_->LineOf(child) });
                }
                continue;
            }
            if (child.type() != pugi::node_element) {
                continue;
            }
            if (LocalName(child.name()).find('.') != std::string_view::npos) {
                ApplyPropertyElement(child, target, deferred);
            } else {
                content.push_back({ BuildElement(child), {}, false, document_->LineOf(child) });
            }
        }
        if (content.empty()) {
            return;
        }
        const TypeInfo& type = target.GetType();
        const auto* entry = TypeRegistry::FindByType(type);
        // Content goes to the type's registered content property. Failing that, a type registered
        // as a collection takes the items itself; any other type fails.
        if (entry != nullptr && !entry->ContentProperty.empty()) {
            ApplyItems(target, entry->ContentProperty, content, content.front().Line, deferred);
        } else if (auto add = MarkupRegistry::FindCollection(type)) {
            AddItems(add, target, AOrAn(type.Name()), content, deferred);
        } else {
            Fail(content.front().Line, AOrAn(type.Name()) + " takes no content.");
        }
    }

    void ApplyPropertyElement(const pugi::xml_node& node, Object& target, bool deferred)
    {
        int line = document_->LineOf(node);
        std::string_view name = LocalName(node.name());
        auto dot = name.find('.');
        std::string_view owner = name.substr(0, dot);
        std::string_view property = name.substr(dot + 1);
        for (const auto& attribute : node.attributes()) {
            if (!IsNamespaceDeclaration(attribute.name())) {
                Fail(document_->LineOf(node, attribute),
                    "the property element <" + std::string(node.name()) + "> takes no attributes.");
            }
        }
        const TypeInfo& type = target.GetType();
        // <Owner.Resources> on the target's own type goes to resource handling, unless the type
        // describes a property of its own named Resources.
        if (NamesTypeOrBase(type, owner) && property == "Resources"
            && !type.FindProperty(property)) {
            auto* element = dynamic_cast<Element*>(&target);
            if (element == nullptr) {
                Fail(line, AOrAn(type.Name()) + " has no resources.");
            }
            ApplyResources(node, *element, deferred);
            return;
        }
        std::vector<Item> items = GatherItems(node);
        if (items.empty()) {
            Fail(line, "<" + std::string(node.name()) + "> has no value.");
        }
        // The owner's own property goes through ApplyItems. Any other owner must resolve to an
        // attached property.
        if (NamesTypeOrBase(type, owner)) {
            ApplyItems(target, property, items, line, deferred);
            return;
        }
        ApplyItemsToProperty(
            target, ResolveQualified(type, owner, property, line), items, deferred);
    }

    std::vector<Item> GatherItems(const pugi::xml_node& node)
    {
        std::vector<Item> items;
        for (const auto& child : node.children()) {
            if (IsTextNode(child)) {
                auto text = Text::Trim(child.value());
                if (!text.empty()) {
                    items.push_back({ {}, std::string(text), true, document_->LineOf(child) });
                }
            } else if (child.type() == pugi::node_element) {
                items.push_back({ BuildElement(child), {}, false, document_->LineOf(child) });
            }
        }
        return items;
    }

    /// Items for the property `name` of target: a collection kept without a property, or a
    /// property that is assigned or holds a collection.
    void ApplyItems(Object& target, std::string_view name, const std::vector<Item>& items, int line,
        bool deferred)
    {
        const TypeInfo& type = target.GetType();
        // A registered collection kept under this name takes precedence over a property of the
        // same name.
        if (auto add = MarkupRegistry::FindCollectionProperty(type, name)) {
            AddItems(
                add, target, "'" + type.Name() + "." + std::string(name) + "'", items, deferred);
            return;
        }
        const auto* property = type.FindProperty(name);
        if (property == nullptr) {
            Fail(line, AOrAn(type.Name()) + " has no property '" + std::string(name) + "'.");
        }
        ApplyItemsToProperty(target, *property, items, deferred);
    }

    /// A single item that fits the property is assigned; otherwise the items are added to
    /// the collection the property holds.
    void ApplyItemsToProperty(
        Object& target, const PropertyInfo& property, const std::vector<Item>& items, bool deferred)
    {
        const Item& first = items.front();
        // A single text item is converted with the property's converter, exactly as an attribute
        // would be.
        if (items.size() == 1 && first.IsText) {
            Assign(target, property, Convert(first.Text, *property.Type, &property, first.Line),
                first.Line, deferred);
            return;
        }
        if (items.size() == 1) {
            Value value = ProvidedFor(first.Built, *property.Type, first.Line);
            // A single built item is assigned when it is empty, fits the property's type, or is a
            // number going into a number.
            if (value.IsEmpty() || property.Type->IsAssignableFrom(*value.Type())
                || (value.Type()->IsNumeric() && property.Type->IsNumeric())) {
                Assign(target, property, value, first.Line, deferred);
                return;
            }
        }
        std::string where = "'" + target.GetType().Name() + "." + property.Name + "'";
        // Otherwise the items are added to the collection object that the property already holds.
        // With no such collection, several items fail at the second one and a single item fails as
        // the wrong type.
        auto collection = CurrentValue(target, property).AsObject();
        auto add = collection ? MarkupRegistry::FindCollection(collection->GetType()) : nullptr;
        if (!add) {
            if (items.size() > 1) {
                Fail(items[1].Line, where + " takes a single value.");
            }
            Fail(first.Line,
                where + " takes " + AOrAn(property.Type->Name()) + ", not "
                    + AOrAn(first.Built.Type()->Name()) + ".");
        }
        AddItems(add, *collection, where, items, deferred);
    }

    void AddItems(const MarkupLoader::CollectionAddFn& add, Object& owner, const std::string& where,
        const std::vector<Item>& items, bool deferred)
    {
        // Keep the collection alive until queued additions have run.
        auto keep = owner.weak_from_this().lock();
        for (const auto& item : items) {
            // A text item is added as a string value.
            Value value = item.IsText ? Value(item.Text) : item.Built;
            Run(deferred, item.Line, "cannot add to " + where,
                [add, &owner, keep, value] { add(owner, value); });
        }
    }

    Value CurrentValue(Object& target, const PropertyInfo& property) const
    {
        // Bindable properties are read with GetValue, and plain ones through their Get accessor.
        // If neither is available the result is empty.
        if (const auto* bindable = Bindable(property)) {
            if (auto* object = dynamic_cast<BindableObject*>(&target)) {
                return object->GetValue(*bindable);
            }
        }
        if (property.Get) {
            return property.Get(static_cast<const void*>(&target));
        }
        return {};
    }

    // [SECTION] Properties and events

    void SetProperty(Object& target, const PropertyInfo& property, std::string_view text, int line,
        bool deferred)
    {
        // An attribute's text becomes either a constant, set through Assign, or a binding,
        // attached through SetBinding.
        Provided provided = ProvideValue(text, *property.Type, &property, line);
        if (provided.Binding) {
            SetBinding(target, property, provided.Binding, line, deferred);
        } else {
            Assign(target, property, provided.Value, line, deferred);
        }
    }

    void SetBinding(Object& target, const PropertyInfo& property,
        std::shared_ptr<BindingBase> binding, int line, bool deferred)
    {
        const auto* bindable = Bindable(property);
        auto* object = dynamic_cast<BindableObject*>(&target);
        // Only a bindable property on a bindable object can take a binding. This is checked now,
        // even when the attaching is queued.
        if (bindable == nullptr || object == nullptr) {
            Fail(line,
                "'" + property.Name + "' of " + AOrAn(target.GetType().Name())
                    + " is not a bindable property, so it cannot take a binding.");
        }
        Run(deferred, line, "cannot bind '" + property.Name + "'",
            [object, bindable, binding] { object->SetBinding(*bindable, binding); });
    }

    void Assign(
        Object& target, const PropertyInfo& property, const Value& given, int line, bool deferred)
    {
        // A provider object is first replaced by the value it provides for the property's type.
        Value value = ProvidedFor(given, *property.Type, line);
        std::string what
            = "cannot set '" + property.Name + "' of " + AOrAn(target.GetType().Name());
        if (const auto* bindable = Bindable(property)) {
            auto* object = dynamic_cast<BindableObject*>(&target);
            if (object == nullptr) {
                Fail(line, what + ": it is not a bindable object.");
            }
            // For an existing root, Accept and the property's validator run now, so a refused
            // value fails the load before the root is changed; the queued step then calls
            // SetValue.
            if (deferred) {
                Value accepted = Checked(what, line, [&] { return bindable->Accept(value); });
                if (bindable->ValidateValue() && !bindable->ValidateValue()(*object, accepted)) {
                    Fail(line,
                        what + ": the property refuses the value " + Quote(value.ToString()) + ".");
                }
            }
            Run(deferred, line, what,
                [object, bindable, value] { object->SetValue(*bindable, value); });
            return;
        }
        // A plain property needs a Set accessor.
        if (!property.Set) {
            Fail(line, what + ": the property is read-only.");
        }
        Value converted = value;
        // An empty value is set as it is. A value of another type goes through Value::ConvertTo,
        // and the load fails if no conversion exists.
        if (value.HasValue() && !property.Type->IsAssignableFrom(*value.Type())) {
            auto result = value.ConvertTo(*property.Type);
            if (!result) {
                Fail(line,
                    what + ": " + AOrAn(value.Type()->Name()) + " is not "
                        + AOrAn(property.Type->Name()) + ".");
            }
            converted = *result;
        }
        void* self = static_cast<void*>(&target);
        Run(deferred, line, what,
            [setter = property.Set, self, converted] { setter(self, converted); });
    }

    // Runs `step` at once and returns its result, turning exceptions other than MarkupError into a
    // MarkupError with `what` and the line, as Run does.
    template <class F>
    std::invoke_result_t<F> Checked(const std::string& what, int line, F&& step) const
    {
        try {
            return step();
        } catch (const MarkupError&) {
            throw;
        } catch (const std::exception& error) {
            Fail(line, what + ": " + error.what());
        }
    }

    void WireEvent(Object& target, std::string_view event, const MarkupRegistry::EventEntry& entry,
        std::string_view handlerName, int line, bool deferred)
    {
        std::string wiring = "'" + std::string(event) + "' of " + AOrAn(target.GetType().Name())
            + " cannot be wired to '" + std::string(handlerName) + "'";
        // Handlers come from HandlerOwner, which must implement IMarkupHandlers: the root of the
        // outermost document, even for template content.
        auto* handlers = dynamic_cast<IMarkupHandlers*>(HandlerOwner());
        if (handlers == nullptr) {
            Fail(line, wiring + ": the document's root offers no handlers.");
        }
        MarkupHandler handler = handlers->FindHandler(handlerName);
        if (!handler) {
            Fail(line, wiring + ": the root has no handler of that name.");
        }
        // The handler must accept the event's argument type. The check is made now, even when
        // subscribing is queued.
        if (!handler.Fits(*entry.Arguments)) {
            Fail(line,
                wiring + ": the handler does not take "
                    + detail::DemangledName(entry.Arguments->name()) + ".");
        }
        Run(deferred, line, wiring,
            [subscribe = entry.Subscribe, &target, handler] { subscribe(target, handler); });
    }

    // Template content uses the root of the document that declared the template. Other documents
    // use their own root.
    Object* HandlerOwner() const { return outer_ ? outer_->Root.Get() : root_; }

    // [SECTION] Resources

    void ApplyResources(const pugi::xml_node& node, Element& element, bool deferred)
    {
        std::shared_ptr<ResourceDictionary> dictionary;
        // For an existing root, every <Root.Resources> adds to one pending dictionary that Commit
        // merges. Otherwise entries go straight into the element's dictionary, which is then set
        // back.
        if (deferred) {
            if (!pendingResources_) {
                pendingResources_ = std::make_shared<ResourceDictionary>();
                pendingResourcesLine_ = document_->LineOf(node);
            }
            dictionary = pendingResources_;
        } else {
            dictionary = element.Resources();
        }
        // Recording the dictionary on the owning element's frame lets later entries and the
        // element's later children find these resources through FindResource.
        frames_.back().Resources = dictionary;
        pugi::xml_node entries = node;
        auto first = node.find_child(
            [](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
        // A lone <ResourceDictionary> child is unwrapped so that its children become the entries;
        // it may carry no attributes of its own.
        if (first && LocalName(first.name()) == "ResourceDictionary" && !first.next_sibling()) {
            for (const auto& attribute : first.attributes()) {
                if (!IsNamespaceDeclaration(attribute.name())) {
                    Fail(document_->LineOf(first, attribute),
                        "the ResourceDictionary of <" + std::string(node.name())
                            + "> takes no attributes.");
                }
            }
            entries = first;
        }
        // deferred is false here because the dictionary passed is already the pending one when the
        // root is existing.
        FillDictionary(entries, dictionary.get(), false, node);
        if (!deferred) {
            element.SetResources(dictionary);
        }
    }

    /// Adds the children of `node` as keyed entries (implicit styles without a key). An
    /// existing dictionary root is filled through a pending copy that the commit adds.
    void FillDictionary(const pugi::xml_node& node, ResourceDictionary* dictionary, bool deferred,
        const pugi::xml_node& owner)
    {
        std::shared_ptr<ResourceDictionary> pending;
        // deferred is true only when the existing root is itself a ResourceDictionary. Entries
        // then go into a copy, their keys are checked against the root now, and one queued step
        // adds them all.
        if (deferred) {
            pending = std::make_shared<ResourceDictionary>();
            frames_.back().Resources = pending;
        } else if (!frames_.back().Resources) {
            frames_.back().Resources = std::dynamic_pointer_cast<ResourceDictionary>(
                dictionary->weak_from_this().lock());
        }
        ResourceDictionary& target = deferred ? *pending : *dictionary;
        for (const auto& child : node.children()) {
            if (IsTextNode(child) && !Text::Trim(child.value()).empty()) {
                Fail(child, "text is not a resource of <" + std::string(owner.name()) + ">.");
            }
            if (child.type() != pugi::node_element) {
                continue;
            }
            auto keyAttribute = child.attribute("x:Key");
            // Allows x:Key on this child only; CheckKey compares against it.
            keyedNode_ = child.internal_object();
            Value value = BuildElement(child);
            std::string key;
            if (keyAttribute) {
                key = keyAttribute.value();
            } else if (auto style = value.Is<std::shared_ptr<Style>>()
                    ? value.As<std::shared_ptr<Style>>()
                    : nullptr) {
                // An unkeyed Style is stored under the implicit key for its target type. Any other
                // unkeyed entry fails.
                key = ResourceDictionary::ImplicitStyleKey(style->TargetType());
            } else {
                Fail(child, "a resource needs an x:Key.");
            }
            // Each entry is added right after it is built, so a StaticResource can find only
            // entries that appear before it in the document.
            if (target.ContainsKey(key) || (deferred && dictionary->ContainsKey(key))) {
                Fail(child, "the resource key '" + key + "' is used twice.");
            }
            target.Add(key, value);
        }
        if (deferred) {
            int line = document_->LineOf(node);
            Run(true, line, "cannot add resources", [dictionary, pending] {
                for (const auto& [key, value] : pending->Entries()) {
                    dictionary->Add(key, value);
                }
            });
        }
    }

    /// Up the elements being built, then what surrounds a template, then the root's tree
    /// and the application.
    std::optional<Value> FindResource(std::string_view key) const
    {
        // The innermost frame is searched first: its filling dictionary, then the element's own
        // resources. The existing root's own resources are skipped here.
        for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame) {
            if (frame->Resources) {
                if (auto value = frame->Resources->TryGetValue(key)) {
                    return value;
                }
            }
            if (frame->AsElement != nullptr && !frame->Deferred
                && frame->AsElement->HasResources()) {
                if (auto value = frame->AsElement->Resources()->TryGetValue(key)) {
                    return value;
                }
            }
        }
        // Template content then searches the dictionaries of its outer scope, innermost first,
        // skipping any that no longer exist.
        if (outer_) {
            for (const auto& weak : outer_->Resources) {
                auto dictionary = weak.lock();
                if (auto value = dictionary ? dictionary->TryGetValue(key) : std::nullopt) {
                    return value;
                }
            }
        }
        // Last comes the root's resource lookup. For a root that is not an Element, the
        // application's resources are searched instead.
        if (const auto* root = dynamic_cast<const Element*>(HandlerOwner())) {
            return root->TryFindResource(key);
        }
        return Element::TryFindApplicationResource(key);
    }

    // [SECTION] Style, Setter

    std::shared_ptr<Object> CreateStyle(const pugi::xml_node& node)
    {
        // TargetType is read before the Style is created, because setters and BasedOn are checked
        // against it.
        auto attribute = node.attribute("TargetType");
        if (!attribute) {
            Fail(node, "a Style needs a TargetType.");
        }
        return std::make_shared<Style>(
            ResolveTypeName(attribute.value(), document_->LineOf(node, attribute)));
    }

    /// "Label" or "{x:Type Label}".
    const TypeInfo& ResolveTypeName(std::string_view text, int line) const
    {
        std::string name(Text::Trim(text));
        // "{x:Type Label}" takes its single positional argument as the name. In either form, any
        // prefix is stripped before the type is looked up.
        if (StartsWith(name, "{")) {
            auto extension = ParseExtension(name, line);
            if (LocalName(extension.Name) != "Type" || extension.Positional.size() != 1) {
                Fail(line, "expected a type name or {x:Type Name}, not " + Quote(text) + ".");
            }
            name = extension.Positional.front().Text;
        }
        const auto* entry = TypeRegistry::Find(LocalName(name));
        if (entry == nullptr) {
            Fail(line, "unknown type '" + name + "'.");
        }
        return *entry->Type;
    }

    void ApplyStyle(const pugi::xml_node& node, Style& style)
    {
        for (const auto& attribute : node.attributes()) {
            std::string_view name = attribute.name();
            int line = document_->LineOf(node, attribute);
            // TargetType was already used by CreateStyle, and directives are ignored.
            if (IsNamespaceDeclaration(name) || IsDirective(node, attribute)
                || name == "TargetType") {
                continue;
            }
            if (name == "BasedOn") {
                Value value = ProvideConstant(attribute.value(), Style::StaticType(), line);
                auto based = value.Is<std::shared_ptr<Style>>() ? value.As<std::shared_ptr<Style>>()
                                                                : nullptr;
                if (!based) {
                    Fail(line, "BasedOn must be a Style.");
                }
                // A base style must target the same type or a base of it. A Label style can be
                // based on a View style, but not the other way round.
                if (!based->TargetType().IsAssignableFrom(style.TargetType())) {
                    Fail(line,
                        "a Style for " + style.TargetType().Name()
                            + " cannot be based on a Style for " + based->TargetType().Name()
                            + ".");
                }
                style.BasedOn = based;
            } else if (name == "ApplyToDerivedTypes") {
                style.ApplyToDerivedTypes
                    = Convert(attribute.value(), TypeOf<bool>(), nullptr, line).As<bool>();
            } else {
                Fail(line, "a Style has no property '" + std::string(name) + "'.");
            }
        }
        // Children may be Setters directly or inside <Style.Setters>. Anything else fails,
        // including text that is not blank.
        for (const auto& child : node.children()) {
            if (IsTextNode(child) && !Text::Trim(child.value()).empty()) {
                Fail(child, "a Style holds only Setters.");
            }
            if (child.type() != pugi::node_element) {
                continue;
            }
            std::string_view name = LocalName(child.name());
            if (name == "Setter") {
                AddSetter(child, style);
            } else if (name == "Style.Setters") {
                for (const auto& setter : child.children()) {
                    if (setter.type() == pugi::node_element
                        && LocalName(setter.name()) == "Setter") {
                        AddSetter(setter, style);
                    } else if (setter.type() == pugi::node_element || IsTextNode(setter)) {
                        Fail(setter, "<Style.Setters> holds only Setters.");
                    }
                }
            } else {
                Fail(child, "a Style holds only Setters, not <" + std::string(child.name()) + ">.");
            }
        }
    }

    void AddSetter(const pugi::xml_node& node, Style& style)
    {
        pugi::xml_attribute propertyAttribute;
        pugi::xml_attribute valueAttribute;
        for (const auto& attribute : node.attributes()) {
            std::string_view name = attribute.name();
            if (name == "Property") {
                propertyAttribute = attribute;
            } else if (name == "Value") {
                valueAttribute = attribute;
            } else if (!IsNamespaceDeclaration(name)) {
                Fail(document_->LineOf(node, attribute),
                    "a Setter has no property '" + std::string(name) + "'.");
            }
        }
        if (!propertyAttribute) {
            Fail(node, "a Setter needs a Property.");
        }
        int line = document_->LineOf(node, propertyAttribute);
        // The setter's property is resolved against the style's target type and must be bindable.
        const PropertyInfo& property
            = ResolveStyleProperty(style.TargetType(), propertyAttribute.value(), line);
        const auto* bindable = Bindable(property);
        Setter setter { bindable, {} };
        if (valueAttribute) {
            int valueLine = document_->LineOf(node, valueAttribute);
            Provided provided
                = ProvideValue(valueAttribute.value(), *property.Type, &property, valueLine);
            // A binding is stored as the setter's value. Any other value is checked by the
            // property's Accept now, so a bad setter fails at load time.
            setter.Value = provided.Binding ? Value(provided.Binding)
                                            : AcceptedBy(*bindable, provided.Value, valueLine);
        } else {
            // Without a Value attribute, a <Setter.Value> child must hold exactly one item; text
            // is converted with the property's converter.
            auto valueNode = node.find_child([](const pugi::xml_node& n) {
                return n.type() == pugi::node_element && LocalName(n.name()) == "Setter.Value";
            });
            if (!valueNode) {
                Fail(node, "a Setter needs a Value.");
            }
            auto items = GatherItems(valueNode);
            if (items.size() != 1) {
                Fail(valueNode, "<Setter.Value> takes exactly one value.");
            }
            Value value = items.front().IsText
                ? Convert(items.front().Text, *property.Type, &property, items.front().Line)
                : items.front().Built;
            setter.Value = AcceptedBy(*bindable, value, items.front().Line);
        }
        style.Setters.push_back(std::move(setter));
    }

    Value AcceptedBy(const BindableProperty& property, const Value& given, int line) const
    {
        // A provider is resolved against the property's declared type before Accept runs.
        Value value = ProvidedFor(given, property.ReturnType(), line);
        return Checked("a Setter of '" + property.PropertyName() + "'", line,
            [&] { return property.Accept(value); });
    }

    const PropertyInfo& ResolveStyleProperty(
        const TypeInfo& type, std::string_view name, int line) const
    {
        // Setters use the same qualified-name rules as attributes, so both attached properties and
        // Owner.Property work.
        const PropertyInfo* property = nullptr;
        if (auto dot = name.find('.'); dot != std::string_view::npos) {
            property = &ResolveQualified(type, name.substr(0, dot), name.substr(dot + 1), line);
        } else {
            property = type.FindProperty(name);
        }
        if (property == nullptr) {
            Fail(line, AOrAn(type.Name()) + " has no property '" + std::string(name) + "'.");
        }
        if (Bindable(*property) == nullptr) {
            Fail(line,
                "'" + std::string(name) + "' of " + AOrAn(type.Name())
                    + " is not a bindable property, so a Style cannot set it.");
        }
        return *property;
    }

    // [SECTION] Values and markup extensions

    MarkupExtension ParseExtension(std::string_view text, int line) const
    {
        return Checked("bad markup extension", line, [&] { return MarkupExtension::Parse(text); });
    }

    Provided ProvideValue(
        std::string_view text, const TypeInfo& type, const PropertyInfo* property, int line)
    {
        // "{}" escapes a brace: "{}{0} items" is taken as the literal text "{0} items".
        if (StartsWith(text, "{}")) {
            return { Convert(text.substr(2), type, property, line), nullptr };
        }
        // Text that starts with "{" is parsed as a markup extension unless
        // MarkupExtension::IsFormat accepts it. All other text is converted.
        if (StartsWith(text, "{") && !MarkupExtension::IsFormat(text)) {
            return Evaluate(ParseExtension(text, line), type, property, line);
        }
        return { Convert(text, type, property, line), nullptr };
    }

    /// A value that must not be a binding.
    Value ProvideConstant(std::string_view text, const TypeInfo& type, int line)
    {
        Provided provided = ProvideValue(text, type, nullptr, line);
        if (provided.Binding) {
            Fail(line, "a binding is not allowed here.");
        }
        return provided.Value;
    }

    Value Convert(
        std::string_view text, const TypeInfo& type, const PropertyInfo* property, int line) const
    {
        // Converters are tried in order: the one registered for the property, the property's own
        // FromText, the one registered for the type, and the type's FromText.
        MarkupLoader::FromTextFn convert;
        if (property != nullptr) {
            convert = MarkupRegistry::FindPropertyConverter(*property);
            if (!convert) {
                convert = property->FromText;
            }
        }
        if (!convert) {
            convert = MarkupRegistry::FindTypeConverter(type);
        }
        if (!convert) {
            convert = type.FromText;
        }
        std::string target = property != nullptr ? "'" + property->Name + "'" : AOrAn(type.Name());
        if (!convert) {
            // With no converter, a string or an untyped target takes the raw text, and any other
            // type fails.
            if (&type == &TypeInfo::Any() || &type == &TypeOf<std::string>()) {
                return Value(std::string(text));
            }
            Fail(
                line, "there is no converter from text to " + type.Name() + " for " + target + ".");
        }
        Value result
            = Checked("cannot convert " + Quote(text) + " to " + type.Name() + " for " + target,
                line, [&] { return convert(text); });
        // The converter's result must fit the target type, though a number for a number is
        // allowed; an empty result passes.
        if (result.HasValue() && !type.IsAssignableFrom(*result.Type())
            && !(result.Type()->IsNumeric() && type.IsNumeric())) {
            Fail(line,
                "the converter for " + target + " made " + AOrAn(result.Type()->Name()) + ", not "
                    + AOrAn(type.Name()) + ".");
        }
        return result;
    }

    Provided Evaluate(const MarkupExtension& extension, const TypeInfo& type,
        const PropertyInfo* property, int line)
    {
        std::string_view name = extension.Name;
        if (name == "Binding") {
            return { {}, MakeBinding(extension, line) };
        }
        // A StaticResource is resolved now, not linked. A string resource used for a non-string
        // property goes through that property's converter.
        if (name == "StaticResource") {
            std::string key = SingleArgument(extension, "Key", line);
            auto value = FindResource(key);
            if (!value) {
                Fail(line, "no resource has the key '" + key + "'.");
            }
            if (value->Is<std::string>() && &type != &TypeOf<std::string>()
                && &type != &TypeInfo::Any()) {
                return { Convert(value->AsString(), type, property, line), nullptr };
            }
            return { *value, nullptr };
        }
        if (name == "x:Reference" || name == "Reference") {
            return { ReferenceValue(SingleArgument(extension, "Name", line), line), nullptr };
        }
        // {x:Null} gives an empty Provided: no value and no binding.
        if (name == "x:Null" || name == "Null") {
            return {};
        }
        if (name == "x:Static" || name == "Static") {
            return { StaticValue(SingleArgument(extension, "Member", line), line), nullptr };
        }
        // A registered type that has a value provider can be written as an extension, e.g.
        // {OnIdiom Phone=...}.
        const auto* entry = TypeRegistry::Find(LocalName(name));
        if (entry != nullptr && entry->Create && MarkupRegistry::FindValueProvider(*entry->Type)) {
            return { MakeProvider(extension, *entry, type, line), nullptr };
        }
        Fail(line, "unknown markup extension '" + extension.Name + "'.");
    }

    /// A value provider written as an extension: its named arguments set its properties.
    Value MakeProvider(const MarkupExtension& extension, const TypeRegistry::Entry& entry,
        const TypeInfo& type, int line)
    {
        // Named arguments set the provider's properties. An argument that is itself an extension
        // is evaluated first; plain text is converted for the property.
        if (!extension.Positional.empty()) {
            Fail(line, "{" + extension.Name + "} takes named arguments only.");
        }
        auto provider = entry.Create();
        for (const auto& [key, argument] : extension.Named) {
            const auto* property = provider->GetType().FindProperty(key);
            if (property == nullptr) {
                Fail(line, AOrAn(entry.Type->Name()) + " has no property '" + key + "'.");
            }
            Value value = argument.Extension
                ? ArgumentValue(argument, *property->Type, line)
                : Convert(argument.Text, *property->Type, property, line);
            Assign(*provider, *property, value, line, false);
        }
        return ProvidedFor(Value(provider), type, line);
    }

    /// The value a provider object (OnIdiom) stands for; other values as they are.
    Value ProvidedFor(const Value& value, const TypeInfo& type, int line) const
    {
        auto object = value.AsObject();
        // Non-objects, and objects that already fit the type, pass through. An object with no
        // registered provider passes unchanged, and the caller's type check then decides.
        if (!object || type.IsAssignableFrom(object->GetType())) {
            return value;
        }
        auto provide = MarkupRegistry::FindValueProvider(object->GetType());
        if (!provide) {
            return value;
        }
        return Checked(AOrAn(object->GetType().Name()) + " gives no " + type.Name(), line,
            [&] { return provide(*object, type); });
    }

    std::string SingleArgument(
        const MarkupExtension& extension, std::string_view key, int line) const
    {
        const MarkupExtension::Argument* argument = nullptr;
        // Takes exactly one positional argument, or exactly one named argument with the given key:
        // {StaticResource Accent} and {StaticResource Key=Accent} give "Accent".
        if (extension.Positional.size() == 1 && extension.Named.empty()) {
            argument = &extension.Positional.front();
        } else if (extension.Positional.empty() && extension.Named.size() == 1) {
            argument = extension.Find(key);
        }
        if (argument == nullptr || argument->Extension || argument->Text.empty()) {
            Fail(line, "{" + extension.Name + "} takes one " + std::string(key) + ".");
        }
        return argument->Text;
    }

    Object& ReferencedObject(const std::string& name, int line) const
    {
        Object* object = FindNamed(name);
        if (object == nullptr) {
            Fail(line, "no object is named '" + name + "'.");
        }
        return *object;
    }

    Value ReferenceValue(const std::string& name, int line) const
    {
        // weak_from_this is empty while the object is not yet owned by a shared_ptr, and such an
        // object cannot be stored as a value.
        auto object = ReferencedObject(name, line).weak_from_this().lock();
        if (!object) {
            Fail(line,
                "'" + name
                    + "' is still being constructed; only a binding's Source may refer to it.");
        }
        return Value(object);
    }

    /// A registered static, or "Type.Member" converted by the type's converter.
    Value StaticValue(const std::string& member, int line) const
    {
        // Registered statics come first. Otherwise "Type.Member" passes the member text to the
        // type's converter, so "Color.Red" converts "Red".
        if (auto value = MarkupRegistry::FindStatic(member)) {
            return *value;
        }
        auto dot = member.rfind('.');
        if (dot != std::string::npos) {
            std::string_view typeName = LocalName(std::string_view(member).substr(0, dot));
            const TypeInfo* type = MarkupRegistry::FindValueType(typeName);
            if (type == nullptr) {
                if (const auto* entry = TypeRegistry::Find(typeName)) {
                    type = entry->Type;
                }
            }
            auto convert = type != nullptr ? MarkupRegistry::FindTypeConverter(*type) : nullptr;
            if (type != nullptr && !convert) {
                convert = type->FromText;
            }
            if (convert) {
                try {
                    // A conversion exception is swallowed so that the load reports an unknown
                    // static member.
                    return convert(std::string_view(member).substr(dot + 1));
                } catch (const std::exception&) {
                    // Reported below as an unknown member.
                }
            }
        }
        Fail(line, "unknown static member '" + member + "'.");
    }

    std::shared_ptr<BindingBase> MakeBinding(const MarkupExtension& extension, int line)
    {
        // The path comes from a single positional argument or from Path=, never both. An empty
        // path is allowed.
        if (extension.Positional.size() > 1) {
            Fail(line, "{Binding} takes one path.");
        }
        std::string path;
        if (!extension.Positional.empty()) {
            if (extension.Positional.front().Extension) {
                Fail(line, "a binding's path must be text.");
            }
            path = extension.Positional.front().Text;
        }
        auto mode = BindingMode::Default;
        std::shared_ptr<IValueConverter> converter;
        Value parameter;
        std::string format;
        std::optional<Value> sourceValue;
        Object* sourceObject = nullptr;
        for (const auto& [key, argument] : extension.Named) {
            if (key == "Path") {
                if (!extension.Positional.empty()) {
                    Fail(line, "the binding's path is given twice.");
                }
                path = argument.Text;
            } else if (key == "Mode") {
                mode = Convert(argument.Text, TypeOf<BindingMode>(), nullptr, line)
                           .As<BindingMode>();
            } else if (key == "Converter") {
                Value value = ArgumentValue(argument, TypeInfo::Any(), line);
                converter = value.Is<std::shared_ptr<IValueConverter>>()
                    ? value.As<std::shared_ptr<IValueConverter>>()
                    : nullptr;
                if (!converter) {
                    Fail(line, "the binding's Converter is not a value converter.");
                }
            } else if (key == "ConverterParameter") {
                parameter = ArgumentValue(argument, TypeInfo::Any(), line);
            } else if (key == "StringFormat") {
                format = argument.Text;
            } else if (key == "Source") {
                // A Source given as x:Reference binds to the named object itself, even while that
                // object is still being constructed. Any other Source is evaluated as a value.
                if (argument.Extension
                    && (argument.Extension->Name == "x:Reference"
                        || argument.Extension->Name == "Reference")) {
                    sourceObject = &ReferencedObject(
                        SingleArgument(*argument.Extension, "Name", line), line);
                } else {
                    sourceValue = ArgumentValue(argument, TypeInfo::Any(), line);
                }
            } else {
                Fail(line, "a binding has no '" + key + "'.");
            }
        }
        auto binding = Checked("bad binding", line,
            [&] { return std::make_shared<Binding>(path, mode, converter, parameter, format); });
        // The binding is only created here. Attaching it to a property is left to SetBinding or to
        // a Setter.
        if (sourceObject != nullptr) {
            binding->SetSource(*sourceObject);
        } else if (sourceValue) {
            binding->SetSource(*sourceValue);
        }
        return binding;
    }

    Value ArgumentValue(const MarkupExtension::Argument& argument, const TypeInfo& type, int line)
    {
        // Plain text stays a string. A nested extension is evaluated, and a binding is refused.
        if (!argument.Extension) {
            return Value(argument.Text);
        }
        Provided provided = Evaluate(*argument.Extension, type, nullptr, line);
        if (provided.Binding) {
            Fail(line, "a binding cannot be an argument of a binding.");
        }
        return provided.Value;
    }

    // [SECTION] Templates

    std::shared_ptr<Object> CreateTemplate(
        const pugi::xml_node& node, const MarkupRegistry::TemplateEntry& entry)
    {
        pugi::xml_node content;
        for (const auto& child : node.children()) {
            if (IsTextNode(child) && !Text::Trim(child.value()).empty()) {
                Fail(child, "a template holds one element, not text.");
            }
            if (child.type() != pugi::node_element) {
                continue;
            }
            // A template holds exactly one element, and property elements are not allowed inside
            // it.
            if (content || LocalName(child.name()).find('.') != std::string_view::npos) {
                Fail(child, "a template holds exactly one element.");
            }
            content = child;
        }
        if (!content) {
            Fail(node, "a template needs one element as its content.");
        }
        auto outer = std::make_shared<OuterScope>();
        // The content's outer scope is captured now: resource dictionaries from the innermost
        // frame out, then the enclosing scope's, along with every known name and the handler root.
        for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame) {
            if (frame->Resources) {
                outer->Resources.push_back(frame->Resources);
            }
            if (frame->AsElement != nullptr && !frame->Deferred
                && frame->AsElement->HasResources()) {
                outer->Resources.push_back(frame->AsElement->Resources());
            }
        }
        if (outer_) {
            outer->Resources.insert(
                outer->Resources.end(), outer_->Resources.begin(), outer_->Resources.end());
            outer->Names = outer_->Names;
        }
        for (const auto& [name, named] : names_) {
            // This document's names take precedence over outer names with the same spelling.
            outer->Names.insert_or_assign(name, ObjectRef(*named.Target));
        }
        if (Object* owner = HandlerOwner()) {
            outer->Root = ObjectRef(*owner);
        }
        // The factory shares the parsed document and keeps the content node, so each call builds
        // fresh content from the same XML.
        MarkupLoader::TemplateContent make
            = [document = document_, outer = std::shared_ptr<const OuterScope>(outer), content] {
                  return Builder(document, outer).BuildTemplateContent(content);
              };
        // Build once now, so a faulty template fails the load rather than a later use.
        make();
        // The registered Make wraps the factory into the template object, which must be of the
        // template's registered type.
        auto made = Checked("creating " + AOrAn(entry.Type->Name()) + " failed",
            document_->LineOf(node), [&] { return entry.Make(make); });
        if (!made || !entry.Type->IsAssignableFrom(made->GetType())) {
            Fail(node,
                "the template factory for " + entry.Type->Name() + " made no " + entry.Type->Name()
                    + ".");
        }
        return made;
    }

    std::shared_ptr<const Document> document_;
    std::shared_ptr<const OuterScope> outer_;
    // The document's root, either built or given. It is not owned here.
    Object* root_ = nullptr;
    bool existingRoot_ = false;
    std::map<std::string, NameEntry, std::less<>> names_;
    // Objects created by CollectNames, keyed by the parser's internal node pointer, which stays
    // the same for a node as long as the document lives.
    std::map<const void*, std::shared_ptr<Object>> precreated_;
    std::vector<Frame> frames_;
    std::vector<Pending> pending_;
    std::shared_ptr<ResourceDictionary> pendingResources_;
    int pendingResourcesLine_ = 0;
    // The resource entry node currently allowed to carry x:Key.
    const void* keyedNode_ = nullptr;
};

} // namespace

std::shared_ptr<Object> DocumentBuilder::Load(std::string_view text)
{
    // Builds a new object tree from the text, with its root's names registered.
    return Builder(Parse(text), nullptr).BuildNew();
}

void DocumentBuilder::LoadInto(Object& root, std::string_view text)
{
    // Applies the text to an existing object. Nothing on that object changes unless the whole
    // document built without error.
    Builder(Parse(text), nullptr).BuildInto(root);
}

} // namespace tk
