// The XML document object ("Microsoft.XMLDOM") and its nodes, reached
// late-bound as the system's code uses them: load a file or a text, read the
// document's XML text, walk the root element's children by name, read and set
// their text, and save the document.
#pragma once

#include "com/Automation.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::com {

class XmlNode {
public:
    explicit XmlNode(DispatchObject node) : node_(std::move(node)) {}

    std::string NodeName() const;  // element name, "#text" for text nodes, ...
    std::string Text() const;      // the text of the node and everything below it
    // Replaces everything below the node with one text node.
    void SetText(const std::string& text) const;
    std::vector<XmlNode> ChildNodes() const;
    // The elements of that name anywhere below the node, in document order
    // (getElementsByTagName).
    std::vector<XmlNode> ElementsByTagName(const std::string& name) const;

private:
    DispatchObject node_;
};

class XmlDocument {
public:
    // Creates the document object by its ProgID; throws ComError when the
    // platform has none.
    static XmlDocument Create(const std::string& progId = "Microsoft.XMLDOM");

    // Loads a file. The document is loaded synchronously (async off), so its
    // content can be read as soon as Load returns. Returns false when the
    // file is missing or not well-formed; the document is then empty.
    bool Load(const std::string& path);
    // Loads a file as Load does, but every carriage return of the file's
    // character data (CDATA sections included) stays in the text as it is
    // written, where an XML parser would turn a CR LF into a line feed. For
    // files whose line ends carry meaning. A file in UTF-16 is loaded as Load
    // does.
    bool LoadKeepingCarriageReturns(const std::string& path);
    // Loads a file as Load does, from its bytes read here: the same document,
    // without the object's own file access, which costs a URL binding per
    // file. A file that cannot be opened goes to Load, which answers for it.
    bool LoadFileBytes(const std::string& path);
    // Loads the document from XML text (loadXML); false, and an empty
    // document, when the text is not well-formed.
    bool LoadXml(const std::string& text);
    // The bytes save(path) writes for the document, without a file; throws
    // ComError when it cannot be saved. The caller creates the file.
    std::string SaveToBytes() const;
    // The document as XML text; empty for an empty document.
    std::string Xml() const;
    // The root element; nothing for an empty document.
    std::optional<XmlNode> DocumentElement() const;

private:
    bool LoadBytes(const std::string& bytes);
    explicit XmlDocument(DispatchObject document) : document_(std::move(document)) {}

    DispatchObject document_;
};

// The bytes of an XML file with every carriage return of its character data
// written as the character reference "&#13;", so that a parser keeps it; a
// CDATA section becomes character data with the same text, escaped. Markup,
// comments, processing instructions and the document type are left as they
// are.
std::string EscapeCarriageReturns(const std::string& bytes);

}  // namespace platform::com
