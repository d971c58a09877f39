/*
 * Converts between Json values and XML text. Writing walks the Json tree and adds one element per
 * field or list entry; reading walks the elements and infers from the first child whether a node
 * is text, a list or a record. XML carries no types, so numbers and booleans come back as strings.
 * Malformed text or an unexpected root name raises ContentError before any conversion.
 */
#include "platform/core/records.h"

#include <charconv>
#include <pugixml.hpp>
#include <sstream>

namespace eng::detail {
namespace {

// Recurses through records and lists. A null matches no branch and leaves an empty element.
void Append(pugi::xml_node parent, const std::string& name, const Json& value) {
    pugi::xml_node node = parent.append_child(name.c_str());
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            Append(node, it.key(), *it);
    } else if (value.is_array()) {
        // Elements of a list are named after their kind: records "Item", numbers and text "Value".
        for (const Json& e : value)
            Append(node, e.is_object() ? "Item" : "Value", e);
    } else if (value.is_string()) {
        node.text().set(value.get<std::string>().c_str());
    } else if (value.is_boolean()) {
        node.text().set(value.get<bool>() ? "true" : "false");
    } else if (value.is_number_float()) {
        char buffer[32];
        // Narrowing to float first gives the shortest text for that float: 0.1f, held as a double
        // near 0.100000001, is written as "0.1". This branch must precede is_number(), which is
        // also true for floats.
        auto end = std::to_chars(buffer, buffer + sizeof buffer, value.get<float>()).ptr;
        node.text().set(std::string(buffer, end).c_str());
    } else if (value.is_number()) {
        node.text().set(value.dump().c_str());
    }
}

Json Read(pugi::xml_node node) {
    // pugixml's default parsing drops whitespace-only text, so the indentation written by
    // JsonToXml does not make a record look like text.
    pugi::xml_node first = node.first_child();
    // Text stays text: the typed field readers parse it.
    if (!first || first.type() == pugi::node_pcdata) return std::string(node.text().get());
    std::string firstName = first.name();
    // The first child's name alone decides, so a record whose first field has either name is read
    // as a list.
    if (firstName == "Item" || firstName == "Value") {
        Json list = Json::array();
        for (pugi::xml_node child : node.children())
            if (child.type() == pugi::node_element) list.push_back(Read(child));
        return list;
    }
    Json object = Json::object();
    // Repeated names overwrite one another, leaving the last element's value.
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) object[child.name()] = Read(child);
    return object;
}

}  // namespace

std::string JsonToXml(const Json& value, const std::string& rootName) {
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    Append(doc, rootName, value);
    std::ostringstream out;
    doc.save(out, "  ");
    return out.str();
}

Json XmlToJson(const std::string& text, const std::string& file, const std::string& rootName) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed)
        throw ContentError(file, "",
                           std::string("not well-formed XML at byte ") + std::to_string(parsed.offset) +
                               ": " + parsed.description());
    // The name is checked before reading, so a file holding another kind of record fails here with
    // both names in the message.
    pugi::xml_node root = doc.document_element();
    if (rootName != root.name())
        throw ContentError(file, "/", "expected the element <" + rootName + ">, found <" + root.name() + ">");
    return Read(root);
}

}  // namespace eng::detail
