#!/usr/bin/env python3
"""Writes small model files from the model file's byte layout alone, without the program:
python3 tests/generators/tvo_model_writer.py tests/fixtures/model/indep

Three models, each in every save version (empty_<v>.tvo, square_<v>.tvo, component_<v>.tvo):
- empty: nothing but the default layer, a font for the two styles and the usual members (from
  7000 on the model has a dictionary "Survey");
- square: a 40 x 30 face on the default layer with the material "Brick" (its back "Grass",
  textured with a 2 x 2 PNG) and a dictionary
  "Tags", its four edges on the current layer "Walls" (the third edge runs backwards, so its
  use is reversed), a hidden layer "Hidden" and a leader text "Note" in the model's font;
- component: the definition "Chair" holding a 10 x 10 face with a 2 x 2 hole (the face is
  written before its edges) and one instance "Chair#1" turned a quarter about z and moved to
  (100, 50, 0);
- circle: six edges of one arc curve, a circle of radius 10 about the origin, with a guide
  point at its centre and a guide segment across it;
- nested: definitions "Table" (holding an instance of "Chair", so the chair is first written
  inside the table) and a group definition, with an instance of the table and a group.
The square model also has a thumbnail, a 2 x 2 PNG, and a scene "Front" that stores its camera
and the layer "Walls". Some more files hold the same content in
other forms that older files use (VARIANTS).
Every value is fixed (GUIDs, times), so the files are the same at every run."""

import math
import os
import struct
import sys
import zlib

SAVE_VERSIONS = (3000, 4000, 5000, 6000, 7000, 8000, 13000, 14000, 15000, 16000)

# Class versions per save version, newest first (16000 ... 3000); "-": not in that format.
VERSION_TABLE = """
CArcCurve 3 3 2 2 1 1 1 1 1 1
CAttribute 0 0 0 0 0 0 0 0 0 -
CAttributeContainer 0 0 0 0 0 0 0 0 0 -
CAttributeNamed 1 1 1 1 1 1 0 0 0 -
CBackgroundImage 10 10 10 10 10 9 1 - - -
CCamera 5 5 5 5 5 5 5 4 4 -
CComponent 11 11 11 11 11 11 11 11 11 11
CComponentBehavior 5 5 5 5 5 5 4 4 4 3
CComponentDefinition 10 10 10 10 10 10 10 10 10 10
CComponentInstance 5 5 5 4 4 4 4 4 3 3
CConstructionGeometry 0 0 0 0 0 0 0 0 0 0
CConstructionLine 1 1 1 1 1 1 1 1 1 0
CConstructionPoint 0 0 0 0 0 0 0 0 0 0
CCurve 4 4 4 4 4 4 4 4 4 3
CDefinitionList 0 0 0 0 0 0 0 0 0 0
CDib 3 3 3 3 3 3 3 2 2 2
CDimension 1 1 1 1 1 1 1 0 0 0
CDimensionLinear 6 6 6 6 6 6 6 4 4 4
CDimensionRadial 2 2 2 2 2 2 2 2 2 2
CDimensionStyle 4 4 4 4 4 4 4 4 4 4
CDrawingElement 9 9 9 9 9 9 9 9 8 8
CEdge 2 2 2 2 2 2 2 2 2 2
CEdgeUse 1 1 1 1 1 1 1 1 1 1
CEntity 3 3 3 3 3 3 3 3 3 2
CFace 3 3 3 3 3 3 3 3 3 3
CFaceTextureCoords 4 4 4 4 4 4 4 4 4 -
CFontManager 0 0 0 0 0 0 0 0 0 0
CGroup 1 1 1 1 1 1 1 1 1 1
CImage 1 1 1 1 1 1 1 1 1 1
CLayer 2 2 2 2 2 2 2 2 2 1
CLayerManager 4 4 4 4 4 4 4 4 4 4
CLoop 1 1 1 1 1 1 1 1 1 1
CMaterial 12 12 12 12 12 12 12 12 12 12
CMaterialManager 4 4 4 4 4 4 4 4 4 4
CMorrelCS 0 0 0 0 0 0 0 0 0 0
CPageList 1 1 1 1 1 1 1 1 1 -
CPolyline3d 0 0 0 0 0 0 0 0 0 0
CRelationship 0 0 0 0 0 0 0 0 0 0
CRelationshipMap 0 0 0 0 0 0 0 0 0 0
CRenderingOptions 36 36 36 36 36 35 32 28 25 22
CSchemaFile 1 1 1 - - - - - - -
CSchemaFilterFile 0 0 0 - - - - - - -
CSchemaZipFile 1 1 1 - - - - - - -
CSectionPlane 2 2 2 2 2 2 2 2 2 2
CShadowInfo 7 7 7 7 7 7 7 7 7 7
CTarvioModel 25 24 24 22 22 22 18 12 12 10
CTarvioPage 1 1 1 1 1 1 1 1 1 1
CText 9 9 9 9 9 9 9 9 9 9
CTextStyle 5 5 5 5 5 5 5 4 4 4
CTexture 6 6 6 6 6 6 6 4 4 4
CThumbnail 1 1 1 1 1 1 1 1 1 0
CTvFont 1 1 1 1 1 1 1 0 0 0
CTvoStyle 1 1 1 1 1 1 1 - - -
CTvoStyleManager 2 2 2 2 2 2 2 - - -
CVertex 0 0 0 0 0 0 0 0 0 0
CViewPage 12 12 12 12 12 11 11 9 9 6
CWatermark 1 1 1 1 1 1 1 1 1 1
CWatermarkManager 2 2 2 2 2 2 2 - - -
"""


def version_map(save):
    """The class versions of a save version's format, by class name."""
    column = list(reversed(SAVE_VERSIONS)).index(save)
    result = {}
    for line in VERSION_TABLE.split("\n"):
        if line:
            name, *versions = line.split()
            if versions[column] != "-":
                result[name] = int(versions[column])
    return result


CURRENT = version_map(16000)
UNVERSIONED = ("CVersionMap",)  # schema 0 without the versionable bit


class Writer:
    """The storing archive: little-endian primitives, strings and the object stream."""

    def __init__(self, save, byte_strings=False):
        self.save, self.byte_strings = save, byte_strings
        self.out = bytearray()
        self.indexes = {}  # class name or id(object) -> index; 0 is null
        self.written = []  # keeps the objects alive, so that no id is used twice
        self.next_index = 1

    def since(self, version):
        return SAVE_VERSIONS.index(self.save) >= SAVE_VERSIONS.index(version)

    def pack(self, form, *values):
        self.out += struct.pack("<" + form, *values)

    def byte(self, value):
        self.pack("B", value)

    def boolean(self, value):
        self.pack("B", 1 if value else 0)

    def word(self, value):
        self.pack("H", value)

    def int32(self, value):
        self.pack("i", value)

    def uint32(self, value):
        self.pack("I", value)

    def double(self, *values):
        for value in values:
            self.pack("d", value)

    def color(self, rgba):
        self.pack("4B", *rgba)

    def string(self, text):
        """UTF-16 with its mark, or the 1-byte form of older files (no mark) when asked."""
        units = text.encode("latin-1" if self.byte_strings else "utf-16-le")
        count = len(text)
        if not self.byte_strings:
            self.out += b"\xff\xfe\xff"
        if count < 0xFF:
            self.byte(count)
        elif count < 0xFFFE:
            self.byte(0xFF)
            self.word(count)
        else:
            self.byte(0xFF)
            self.word(0xFFFF)
            self.uint32(count)
        self.out += units

    def guid(self, data1, data2, data3, data4):
        self.pack("IHH8s", data1, data2, data3, bytes(data4))

    def transformation(self, rows, translation, w=1.0):
        for row in rows:
            self.double(*row)
        self.double(*translation, w)

    def reference(self, index):
        """An object index; from 0x7FFF on the big tag and a dword."""
        if index < 0x7FFF:
            self.word(index)
        else:
            self.word(0x7FFF)
            self.uint32(index)

    def write_object(self, item):
        """Null, the index of an object written before, or class tag and object in full."""
        if item is None:
            self.word(0)
            return
        if id(item) in self.indexes:
            self.reference(self.indexes[id(item)])
            return
        name = item.CLASS
        if name in self.indexes:
            if self.indexes[name] < 0x7FFF:
                self.word(0x8000 | self.indexes[name])
            else:
                self.word(0x7FFF)
                self.uint32(0x80000000 | self.indexes[name])
        else:
            schema = 0 if name in UNVERSIONED else CURRENT[name]
            self.word(0xFFFF)
            self.word(schema & 0xFFFF)
            self.word(len(name))
            self.out += name.encode("ascii")
            self.indexes[name] = self.next_index
            self.next_index += 1
        self.indexes[id(item)] = self.next_index
        self.written.append(item)
        self.next_index += 1
        item.write(self)


# --- Entities: each class writes its own fields after those of its base ------------------


def write_entity(ar, attributes=None):
    """The entity part: the attribute container (null for none) from save version 4000 on."""
    if ar.since(4000):
        ar.write_object(attributes)


class Dictionary:
    """A named attribute dictionary; values are (type code, payload form, value)."""

    CLASS = "CAttributeNamed"

    def __init__(self, name, entries):
        self.name, self.entries = name, entries

    def write(self, ar):
        write_entity(ar)
        ar.int32(0)  # the attribute's value word
        ar.string(self.name)
        for key in sorted(self.entries, key=lambda k: k.encode("utf-16-be")):
            code, form, value = self.entries[key]
            ar.string(key)
            ar.byte(code)
            if form == "string":
                ar.string(value)
            else:
                ar.pack(form, value)
        ar.string("")
        if ar.since(7000):
            ar.int32(0)  # tags-map word


class Attributes:
    CLASS = "CAttributeContainer"

    def __init__(self, *dictionaries):
        self.dictionaries = dictionaries

    def write(self, ar):
        write_entity(ar)
        for dictionary in self.dictionaries:
            ar.write_object(dictionary)
        ar.write_object(None)


class DrawingElement:
    def __init__(self, material=None, layer=None, hidden=False):
        self.material, self.layer, self.hidden = material, layer, hidden

    attributes = None

    def write_element(self, ar):
        write_entity(ar, self.attributes)
        ar.write_object(self.material)
        for flag in (self.hidden, True, True, False, False):  # casts, receives shadows
            ar.boolean(flag)
        if ar.since(5000):
            ar.boolean(False)  # locked
        ar.write_object(self.layer)


class Vertex:
    CLASS = "CVertex"

    def __init__(self, x, y, z):
        self.position = (x, y, z)

    def write(self, ar):
        write_entity(ar)
        ar.double(*self.position)


class Edge(DrawingElement):
    CLASS = "CEdge"

    def __init__(self, start, end, layer=None, curve=None):
        super().__init__(layer=layer)
        self.start, self.end, self.curve = start, end, curve

    def write(self, ar):
        self.write_element(ar)
        ar.write_object(self.start)
        ar.write_object(self.end)
        ar.write_object(self.curve)


class Text(DrawingElement):
    """A leader text on a free point; its font is the model's one font."""

    CLASS = "CText"

    def __init__(self, text, point, font):
        super().__init__()
        self.text, self.point, self.font = text, point, font

    def write(self, ar):
        self.write_element(ar)
        ar.write_object(self.font)
        ar.double(0.0, 0.0)  # screen offsets: none for a leader text
        ar.int32(1), ar.int32(4)  # point reference: a free point, record version 4
        ar.double(*self.point)
        ar.write_object(None), ar.write_object(None)  # no entities
        ar.int32(0), ar.int32(0)  # no paths
        ar.double(0.0, 0.0, 10.0)  # leader vector
        ar.double(0.0, 0.0, -1.0)  # original view direction
        ar.int32(1), ar.int32(1)  # leader type, leader line width
        ar.boolean(True), ar.boolean(False)  # front side, hide when the view changes
        ar.int32(3)  # arrow type
        ar.boolean(True)  # leader shown
        ar.string(self.text)
        ar.boolean(False)  # restore as screen text
        ar.int32(0)  # leader extension direction


class GuidePoint(DrawingElement):
    CLASS = "CConstructionPoint"

    def __init__(self, position, from_position):
        super().__init__()
        self.position, self.from_position = position, from_position

    def write(self, ar):
        self.write_element(ar)
        ar.double(*self.position)
        ar.double(*self.from_position)
        ar.boolean(True)  # has a from position


class GuideLine(DrawingElement):
    """A guide segment from start along the unit direction for a length."""

    CLASS = "CConstructionLine"

    def __init__(self, start, direction, length):
        super().__init__()
        self.start, self.direction, self.length = start, direction, length

    def write(self, ar):
        self.write_element(ar)
        ar.double(*self.start)
        ar.double(*self.direction)
        if ar.since(4000):
            ar.double(0.0, self.length)  # parameter range
            ar.int32(0)  # stipple: the default
        # 3000 stores the line alone: it reads back unbounded.


class ArcCurve:
    """A circle in z = 0 about the origin, drawn by the edges that name it."""

    CLASS = "CArcCurve"

    def __init__(self, radius):
        self.radius, self.edges = radius, []

    def write(self, ar):
        write_entity(ar)
        if not ar.since(4000):
            ar.write_object(self.edges[0])  # first and last edge: only 3000 stores them
            ar.write_object(self.edges[-1])
        ar.boolean(False)  # straight-edge flag
        ar.int32(len(self.edges))
        ar.double(0.0, 0.0, 0.0)  # centre
        ar.double(0.0, 0.0, 1.0)  # normal
        ar.double(self.radius, 0.0, 0.0)  # x axis
        ar.double(0.0, 2.0 * math.pi)  # start, end angle
        ar.double(0.0, self.radius, 0.0)  # y axis


class Picture:
    """A stored picture: a 2 x 2 PNG made here, or the given bytes of a file of the given image
    type (4 PNG, 7 TGA)."""

    CLASS = "CDib"

    def __init__(self, data=None, kind=4):
        self.data, self.kind = data, kind

    def write(self, ar):
        if self.data is not None:
            ar.int32(self.kind)
            ar.int32(len(self.data))
            ar.out += self.data
            return

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        rows = b"\x00\xff\x00\x00\x00\xff\x00" + b"\x00\x00\x00\xff\xff\xff\xff"  # red green / blue white
        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
        ar.int32(4)  # PNG
        ar.int32(len(png))
        ar.out += png


class EdgeUse:
    CLASS = "CEdgeUse"

    def __init__(self, edge, reversed_, loop):
        self.edge, self.reversed, self.loop = edge, reversed_, loop

    def write(self, ar):
        write_entity(ar)
        ar.write_object(self.edge)
        ar.boolean(self.reversed)
        ar.write_object(self.loop)


class Loop:
    CLASS = "CLoop"

    def __init__(self, outer):
        self.outer, self.uses = outer, []

    def write(self, ar):
        write_entity(ar)
        ar.boolean(self.outer)
        ar.boolean(True)  # convex
        for use in self.uses:
            ar.write_object(use)
        ar.write_object(None)


class Face(DrawingElement):
    CLASS = "CFace"

    def __init__(self, loops, material=None, attributes=None, back=None):
        super().__init__(material=material)
        self.loops, self.attributes, self.back = loops, attributes, back

    def write(self, ar):
        self.write_element(ar)
        ar.double(0.0, 0.0, 1.0, 0.0)  # the plane z = 0, front up
        ar.int32(len(self.loops))
        for loop in self.loops:
            ar.write_object(loop)
        ar.write_object(self.back)


def rectangle_loop(x0, y0, x1, y1, outer, layer=None):
    """A loop in z = 0, counter-clockwise about +z when outer, else clockwise (a hole), with
    its four edges; the third edge runs backwards, so its use is reversed."""
    points = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    if not outer:
        points.reverse()
    corners = [Vertex(x, y, 0.0) for x, y in points]
    edges = [
        Edge(corners[0], corners[1], layer),
        Edge(corners[1], corners[2], layer),
        Edge(corners[3], corners[2], layer),
        Edge(corners[3], corners[0], layer),
    ]
    loop = Loop(outer)
    loop.uses = [EdgeUse(edge, edge is edges[2], loop) for edge in edges]
    return loop, edges


class Texture:
    """A material's texture: the 2 x 2 picture (or the given one) repeated every 12 inches."""

    def __init__(self, file_name, average, picture=None):
        self.file_name, self.average = file_name, average
        self.picture = picture if picture is not None else Picture()

    def write(self, ar):
        if ar.since(6000):
            write_entity(ar)
            ar.write_object(self.picture)
        else:
            ar.boolean(True)  # has a picture, in place
            self.picture.write(ar)
        ar.double(12.0, 12.0)
        ar.string(self.file_name)
        ar.color(self.average)


class Material:
    CLASS = "CMaterial"

    def __init__(self, name, rgba, texture=None):
        self.name, self.rgba, self.texture = name, rgba, texture

    def write(self, ar):
        write_entity(ar)
        ar.string(self.name)
        ar.boolean(self.texture is not None)
        if self.texture is not None:
            self.texture.write(ar)  # in place
        ar.boolean(True)  # managed: listed by a material manager
        ar.color(self.rgba)
        ar.string("")  # second name
        ar.int32(0 if self.texture is None else 1)  # type: colour or texture
        ar.int32(0)  # colorize option
        ar.double(0.0)  # transparency
        ar.boolean(False)  # transparency off


class Layer:
    CLASS = "CLayer"

    def __init__(self, name, rgba, behavior=0, hidden=False):
        self.name, self.material, self.behavior = name, Material("Layer_" + name, rgba), behavior
        self.hidden = hidden

    def write(self, ar):
        write_entity(ar)
        ar.string(self.name)
        ar.boolean(self.hidden)
        self.material.write(ar)  # in place, no tag
        if ar.since(4000):
            ar.int32(self.behavior)


class Behavior:
    """Written in place by the model and by definitions."""

    def __init__(self, glued=False, snap_to=0):
        self.glued, self.snap_to = glued, snap_to

    def write(self, ar):
        write_entity(ar)
        ar.boolean(self.glued)
        ar.boolean(False)  # cut opening
        ar.int32(self.snap_to)
        if ar.since(5000):
            ar.byte(0)  # face byte: not facing the camera
        elif ar.since(4000):
            ar.boolean(False)  # always face camera
        if ar.since(7000):
            ar.int32(0)  # extra value


class Component(DrawingElement):
    """The root component's fields, written in place; definitions add theirs."""

    CLASS = "CComponent"

    def __init__(self):
        super().__init__()
        self.materials, self.layers, self.definitions, self.entities = [], [], [], []
        self.definition_count = None  # the count written before the definitions, if not theirs
        self.current_layer = None
        self.old_vertices = []  # the model's vertex list of old files (root only)
        self.thumbnail = None  # the model's thumbnail and scenes (root only)
        self.scenes = []
        self.font = Font()  # the model's one font (root only)

    def write(self, ar):
        self.write_element(ar)
        write_entity(ar)  # material manager
        ar.int32(len(self.materials))
        for material in self.materials:
            ar.write_object(material)
        ar.write_object(None)  # front material
        write_entity(ar)  # layer manager
        ar.int32(len(self.layers))
        for layer in self.layers:
            ar.write_object(layer)
        if self.layers:
            ar.write_object(self.current_layer or self.layers[0])
        count = len(self.definitions) if self.definition_count is None else self.definition_count
        ar.int32(count)  # definition list: no entity part
        for definition in self.definitions:
            ar.write_object(definition)
        ar.int32(len(self.entities))
        for entity in self.entities:
            ar.write_object(entity)
        ar.int32(0)  # relationships
        ar.write_object(None)  # active section plane


class Definition(Component):
    CLASS = "CComponentDefinition"

    def __init__(self, name, guid, kind=0):
        super().__init__()
        self.name, self.guid, self.kind = name, guid, kind

    def write(self, ar):
        super().write(ar)
        ar.guid(*self.guid)
        ar.string(self.name)
        ar.string("Seat")  # description
        ar.string("")  # extra text
        ar.int32(1600000000)  # save time
        ar.boolean(False)  # edited
        ar.double(0.0, 0.0, 0.0)  # insertion point
        Behavior(glued=True, snap_to=1).write(ar)
        ar.int32(self.kind)  # 0 component, 1 group
        ar.write_object(None)  # thumbnail


class Instance(DrawingElement):
    CLASS = "CComponentInstance"

    def __init__(self, definition, name, guid, rows, translation):
        super().__init__()
        self.definition, self.name, self.guid = definition, name, guid
        self.rows, self.translation = rows, translation

    def write(self, ar):
        self.write_element(ar)
        ar.write_object(self.definition)
        ar.transformation(self.rows, self.translation)
        if ar.since(5000):
            ar.string(self.name)
        if ar.since(14000):
            ar.guid(*self.guid)


class Group(Instance):
    """A group's file form is that of an instance; only its class differs."""

    CLASS = "CGroup"


class Font:
    CLASS = "CTvFont"

    def write(self, ar):
        write_entity(ar)
        ar.string("Arial")
        ar.boolean(False)  # italic
        ar.boolean(True)  # bold
        ar.int32(12)
        if ar.since(6000):
            ar.boolean(False)  # use model height
            ar.double(10.0)


class Camera:
    """Looking along +y from the eye, z up."""

    CLASS = "CCamera"
    UP = (0.0, 0.0, 1.0)

    def __init__(self, eye_y=-100.0):
        self.eye, self.target = (20.0, eye_y, 15.0), (20.0, 15.0, 15.0)

    def write(self, ar):
        ar.double(*self.eye)
        ar.double(*self.target)
        ar.double(*self.UP)
        ar.double(1.0, 1000.0)  # near, far
        ar.boolean(True)  # perspective
        ar.double(35.0, 50.0)  # field of view, ortho height
        ar.double(0.0, 0.0, 0.0)  # auxiliary point
        ar.double(0.0)  # aspect ratio
        ar.boolean(True)  # field of view is vertical
        ar.boolean(False)  # second flag
        ar.string("")
        ar.double(0.0)  # image width
        if ar.since(6000):
            ar.boolean(False)  # image shift
            ar.double(1.0, 0.0, 0.0)

    def write_inline(self, ar):
        """The form of save version 3000: the eye, the view direction, no target."""
        ar.double(*self.eye)
        ar.double(0.0, 1.0, 0.0)
        ar.double(*self.UP)
        ar.double(1.0, 1000.0)
        ar.boolean(True)
        ar.double(35.0, 50.0)
        ar.double(0.0, 0.0, 0.0)


class Scene:
    """A scene that stores its camera and the layers shown differently."""

    CLASS = "CViewPage"
    FLAGS = 0x01 | 0x20

    def __init__(self, name, description, layers):
        self.name, self.description, self.layers = name, description, layers
        self.camera = Camera(eye_y=-80.0)

    def write(self, ar):
        write_entity(ar)
        ar.string(self.name)
        ar.string(self.description)
        ar.int32(self.FLAGS)
        if ar.since(4000):
            ar.write_object(self.camera)
        else:
            self.camera.write_inline(ar)
        # 3000 lists only the layers hidden by default in scenes (behaviour bit 0).
        layers = self.layers if ar.since(4000) else [l for l in self.layers if l.behavior & 1]
        ar.int32(len(layers))
        for layer in layers:
            ar.write_object(layer)
        ar.boolean(True)  # included in the animation
        if not ar.since(6000):
            ar.boolean(True)
        if ar.since(4000):
            ar.double(2.0, 1.0)  # transition and delay time
        if ar.since(6000):
            ar.write_object(None)  # background picture
        if ar.since(8000):
            ar.boolean(True)  # background-image flag
            ar.boolean(False)  # no thumbnail follows


class VersionMap:
    CLASS = "CVersionMap"

    def write(self, ar):
        for name, version in sorted(version_map(ar.save).items(), key=lambda e: e[0].encode()):
            ar.string(name)
            ar.uint32(version)
        ar.string("End-Of-Version-Map")
        ar.uint32(0)


BACKGROUND = (240, 240, 230, 255)
SECTION_CUT_WIDTH = 7


def write_rendering_options(ar):
    write_entity(ar)
    ar.int32(2)  # render mode
    ar.boolean(False), ar.boolean(True), ar.boolean(False)  # model, material transparency, jitter
    ar.int32(1)  # edge display mode
    for rgba in (BACKGROUND, (0, 0, 0, 255), (255, 255, 0, 255), (128, 128, 128, 255)):
        ar.color(rgba)  # background, foreground, highlight, construction
    for flag in (False, False, False, True):  # extra, instance axes, colour by layer, texture
        ar.boolean(flag)
    ar.int32(1)  # edge colour mode
    ar.boolean(False), ar.int32(8), ar.boolean(True), ar.int32(3)  # extension, silhouettes
    if ar.since(5000):
        ar.boolean(False), ar.int32(4), ar.boolean(False), ar.int32(5), ar.boolean(False)
    ar.boolean(False)  # draw hidden
    ar.int32(0)  # face colour mode
    ar.color((225, 225, 200, 255)), ar.color((128, 128, 200, 255))
    ar.double(0.75, 0.5)  # inactive, instance fade
    ar.boolean(False), ar.boolean(False)
    if ar.since(6000):
        ar.boolean(False), ar.color((0, 0, 0, 0)), ar.boolean(True), ar.double(-1.0, -1.0)  # fog
        ar.int32(1), ar.int32(0)  # quality mode, edge type
        for flag in (True, True, True, False):  # axes, text, dimensions, hide construction
            ar.boolean(flag)
    ar.color((140, 165, 255, 255))  # sky
    if ar.since(4000):
        ar.color((0, 0, 0, 0))  # horizon
    ar.color((63, 147, 63, 255))  # ground
    ar.boolean(False), ar.boolean(False), ar.boolean(True)  # horizon, ground, underground
    ar.int32(50)  # ground transparency
    for rgba in ((102, 110, 141, 255), (192, 192, 192, 255), (255, 0, 0, 255)):
        ar.color(rgba)  # section colours
    ar.int32(SECTION_CUT_WIDTH), ar.int32(3), ar.int32(0)  # cut width, display bits, sort
    ar.boolean(True), ar.double(math.pi / 9), ar.boolean(True)  # soft edges, average normals
    if ar.since(5000):
        ar.color((255, 0, 0, 255))  # locked
    if ar.since(6000):
        ar.boolean(True)  # watermarks
    if ar.since(7000):
        ar.double(0.5)  # model transparency opacity
    if ar.since(8000):
        ar.boolean(False), ar.boolean(True), ar.double(1.0), ar.boolean(True), ar.double(0.8)


def write_options(ar):
    ar.int32(2)  # block format
    ar.int32(1)
    ar.string("UnitsOptions")
    for key, value in (("LengthUnit", 2), ("LengthPrecision", 1)):
        ar.string(key)
        ar.byte(4)  # typed value int32
        ar.int32(value)
    ar.string("")


def write_shadow_info(ar):
    write_entity(ar)
    ar.int32(1700000000)  # shadow time
    ar.boolean(False)  # daylight savings
    ar.string("Oslo"), ar.string("Norway")
    ar.double(10.75, 59.91, 1.0)  # longitude, latitude, time zone
    ar.double(0.0, 1.0, 0.0)  # north
    for flag in (False, True, True, False):  # north shown, all faces, ground, edges cast
        ar.boolean(flag)
    ar.int32(80), ar.int32(20)  # light, dark
    ar.boolean(False)


AXES_ORIGIN = (5.0, 6.0, 0.0)


def write_model(ar, root, description):
    program = (16, 1, 1450) if ar.save == 16000 else (ar.save // 1000, 0, 1)
    ar.string("Tarvio Model")
    ar.string("{%d.%d.%d}" % program)
    ar.guid(0x12345678, 0x9ABC, 0xDEF0, b"\x01\x02\x03\x04\x05\x06\x07\x08")
    ar.string("")
    ar.int32(1700000000)  # save time
    ar.write_object(VersionMap())
    ar.int32(1), ar.int32(1200)
    if ar.since(6000):
        ar.int32(0)  # reserved word
    ar.write_object(root.thumbnail)
    ar.boolean(True)  # redefine thumbnail
    Behavior().write(ar)
    ar.string(description)
    if ar.since(7000):
        write_options(ar)
        survey = Dictionary("Survey", {"Author": (10, "string", "indep"), "Rev": (4, "i", 7)})
        ar.write_object(Attributes(survey))
        ar.write_object(None)  # second picture
    camera = getattr(root, "camera", None) or Camera()  # the model's camera
    if ar.since(4000):
        ar.write_object(camera)
    else:
        camera.write_inline(ar)
    write_rendering_options(ar)
    ar.int32(len(root.old_vertices))  # the vertex list of old files
    for vertex in root.old_vertices:
        ar.write_object(vertex)
    if ar.since(6000):
        ar.int32(0)  # not checked on save: the reader checks
    root.write(ar)
    write_shadow_info(ar)
    if ar.since(4000):
        write_entity(ar)  # the scene list
        ar.int32(len(root.scenes))
        for scene in root.scenes:
            ar.write_object(scene)
        ar.write_object(root.scenes[0] if root.scenes else None)  # selected scene
    else:
        ar.int32(len(root.scenes))
        for scene in root.scenes:
            ar.write_object(scene)
    DrawingElement().write_element(ar)  # axes
    ar.double(*AXES_ORIGIN)
    ar.double(1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0)
    for _ in range(16):
        ar.int32(0)
    if not ar.since(7000):
        write_options(ar)
    font = root.font
    write_entity(ar)  # dimension style
    ar.int32(0)  # font type
    ar.write_object(font)
    ar.boolean(False), ar.boolean(True)  # text aligned, keep upright
    ar.int32(5), ar.int32(10), ar.int32(1), ar.int32(3), ar.int32(10)  # A, B, width, arrow, C
    ar.boolean(False), ar.color((255, 0, 0, 255)), ar.boolean(True)  # inexact, colour, prefix
    ar.boolean(False), ar.double(0.6), ar.boolean(False), ar.double(10.0)
    ar.color((64, 64, 64, 255)), ar.color((0, 0, 0, 0))
    ar.int32(1)  # text position
    write_entity(ar)  # text style
    ar.write_object(font)
    ar.int32(0), ar.int32(1), ar.boolean(False), ar.int32(0), ar.boolean(False)
    ar.color((0, 0, 0, 255))
    if ar.since(6000):
        ar.color((0, 0, 0, 255))
        ar.write_object(font)
    write_entity(ar)  # font manager
    ar.int32(1)
    ar.write_object(font)
    if ar.since(6000):
        ar.write_object(None)  # background image
        write_entity(ar)  # style manager: no styles
        ar.int32(0)
        write_entity(ar)  # watermark manager: none
        ar.int32(0)
    if ar.since(7000):
        ar.int32(4)  # model settings word
        ar.boolean(True)  # mipmapping
    if ar.since(14000):
        ar.int32(0)  # schemas


def root_with_default_layer():
    root = Component()
    root.layers.append(Layer("Layer0", (255, 255, 255, 255)))
    return root


def empty_model():
    return root_with_default_layer(), ""


def square_model():
    root = root_with_default_layer()
    walls = Layer("Walls", (0, 102, 153, 255), behavior=0x10)
    root.layers += [walls, Layer("Hidden", (10, 20, 30, 255), hidden=True)]
    root.current_layer = walls
    brick = Material("Brick", (178, 34, 34, 255))
    grass = Material("Grass", (120, 130, 90, 255), Texture("grass.png", (120, 130, 90, 255)))
    root.materials += [brick, grass]
    loop, edges = rectangle_loop(0.0, 0.0, 40.0, 30.0, True, layer=walls)
    tags = Dictionary("Tags", {"Colour": (10, "string", "red"), "Ratio": (6, "d", 0.5)})
    face = Face([loop], brick, Attributes(tags), back=grass)
    root.entities = edges + [face, Text("Note", (10.0, 10.0, 0.0), root.font)]
    root.thumbnail = Picture()
    root.scenes = [Scene("Front", "Looking north", [walls])]
    return root, "One square"


def component_model():
    root = root_with_default_layer()
    chair = Definition("Chair", (0xCAFE0001, 0x0002, 0x0003, b"chairdef"))
    outer, edges = rectangle_loop(0.0, 0.0, 10.0, 10.0, True)
    hole, hole_edges = rectangle_loop(4.0, 4.0, 6.0, 6.0, False)
    chair.entities = [Face([outer, hole])] + edges + hole_edges
    quarter_turn = ((0.0, -1.0, 0.0), (1.0, 0.0, 0.0), (0.0, 0.0, 1.0))
    instance = Instance(chair, "Chair#1", (0xCAFE0002, 0x0004, 0x0005, b"chairins"),
                        quarter_turn, (100.0, 50.0, 0.0))
    root.definitions.append(chair)
    root.entities = [instance]
    return root, "One chair"


def square_with_vertex_list(face_first):
    """The square with its corners first met in the model's vertex list, one of them named
    twice there, and one more vertex there that no edge uses; the face before or after its
    edges."""
    root, description = square_model()
    edges, face, others = root.entities[:4], root.entities[4], root.entities[5:]
    corners = [edge.start for edge in edges] + [edges[1].end]  # the fourth corner twice
    root.old_vertices = corners + [Vertex(7.0, 7.0, 7.0)]
    if face_first:
        root.entities = [face] + edges + others
    return root, description


IDENTITY = ((1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0))


def nested_model():
    """A table holding a chair (the chair first written inside the table, before its own place
    in the definition list), an instance of the table and a group."""
    root = root_with_default_layer()
    chair = Definition("Chair", (0xCAFE0011, 1, 1, b"chair..."))
    chair.entities = [Edge(Vertex(0.0, 0.0, 0.0), Vertex(1.0, 0.0, 0.0))]
    table = Definition("Table", (0xCAFE0012, 1, 1, b"table..."))
    table.entities = [Instance(chair, "Chair in table", (0xCAFE0013, 1, 1, b"instance"),
                               IDENTITY, (5.0, 0.0, 0.0))]
    group = Definition("Group#1", (0xCAFE0014, 1, 1, b"group..."), kind=1)
    group.entities = [Edge(Vertex(0.0, 0.0, 0.0), Vertex(0.0, 1.0, 0.0))]
    root.definitions = [table, chair, group]
    root.entities = [
        Instance(table, "Table#1", (0xCAFE0015, 1, 1, b"table#1."), IDENTITY, (0.0, 0.0, 10.0)),
        Group(group, "", (0xCAFE0016, 1, 1, b"group#1."), IDENTITY, (0.0, 20.0, 0.0)),
    ]
    return root, "Nested"


def circle_model():
    """A circle of radius 10 drawn by six edges of one arc curve, and two guides."""
    root = root_with_default_layer()
    circle = ArcCurve(10.0)
    corners = [Vertex(round(10.0 * math.cos(k * math.pi / 3), 9),
                      round(10.0 * math.sin(k * math.pi / 3), 9), 0.0) for k in range(6)]
    circle.edges = [Edge(corners[k], corners[(k + 1) % 6], curve=circle) for k in range(6)]
    root.entities = list(circle.edges) + [
        GuidePoint((0.0, 0.0, 0.0), (0.0, 0.0, 10.0)),
        GuideLine((-20.0, 0.0, 0.0), (1.0, 0.0, 0.0), 40.0),
    ]
    return root, "One circle"


MODELS = {"empty": empty_model, "square": square_model, "component": component_model,
          "circle": circle_model, "nested": nested_model}

# Other forms of the same content that the reader also accepts: file name, model, save
# version and whether the strings take the 1-byte form of older files.
VARIANTS = (
    ("square_bytestrings_3000", square_model, 3000, True),
    ("component_bytestrings_5000", component_model, 5000, True),
    ("square_vertexlist_3000", lambda: square_with_vertex_list(False), 3000, False),
    ("square_facefirst_vertexlist_16000", lambda: square_with_vertex_list(True), 16000, False),
)


def model_file(make_model, save, byte_strings=False):
    ar = Writer(save, byte_strings)
    write_model(ar, *make_model())
    return bytes(ar.out)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    files = [("%s_%d" % (kind, save), make, save, False)
             for kind, make in MODELS.items() for save in SAVE_VERSIONS]
    for name, make_model, save, byte_strings in files + list(VARIANTS):
        with open(os.path.join(folder, name + ".tvo"), "wb") as stream:
            stream.write(model_file(make_model, save, byte_strings))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "tests/fixtures/model/indep")
