"""Prints the elements and attributes of an XML document as a namespace-aware parser sees
them, in document order: "E {uri}local" for each element and "A {uri}local=value" for each
attribute; namespace declarations are not attributes here."""

import sys
import xml.dom.minidom


def name_of(node):
    if node.namespaceURI:
        return "{%s}%s" % (node.namespaceURI, node.localName)
    return node.localName


def walk(element, out):
    out.append("E " + name_of(element))
    attributes = element.attributes
    for index in range(attributes.length):
        attribute = attributes.item(index)
        if attribute.name == "xmlns" or attribute.name.startswith("xmlns:"):
            continue
        out.append("A %s=%s" % (name_of(attribute), attribute.value))
    for child in element.childNodes:
        if child.nodeType == child.ELEMENT_NODE:
            walk(child, out)


def main():
    document = xml.dom.minidom.parse(sys.argv[1])
    out = []
    walk(document.documentElement, out)
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
