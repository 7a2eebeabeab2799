#!/usr/bin/env python3
"""Writes the seed corpus of the view's fuzz target with the model file's own writer
(tvo_model_writer.py): python3 tests/generators/view_fuzz_seeds.py FOLDER

Small models that are hard to draw: groups nested 40 levels deep in both file forms, groups
each placing the next several times (far more instances than entities), corners
at NaN, at infinity and at the largest doubles, a face of zero area and one whose corners all
coincide, instances placed by a NaN, a zero and a huge transformation, a text at NaN, and
cameras with a NaN eye, an infinite target, the eye on the target, the up vector along the
view, a field of view of 0 and of 180 degrees and near and far planes of 0, and a face
textured by each run-length TGA picture of the image fixtures whose packets run past its last
pixel or stop short at the file's end, faces textured by PNG, JPEG and TIFF pictures (sound
ones and small ones declaring huge sides), and the damaged files of definitions placing each other
in a ring (definition_rings.py)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import definition_rings  # noqa: E402
import nested_models  # noqa: E402
import tvo_model_writer as tvo  # noqa: E402

NAN = float("nan")
INF = float("inf")
HUGE = 1.7976931348623157e308


class OddCamera(tvo.Camera):
    def __init__(self, eye=(20.0, -100.0, 15.0), target=(20.0, 15.0, 15.0), up=(0.0, 0.0, 1.0),
                 near_far=(1.0, 1000.0), perspective=True, fov_height=(35.0, 50.0)):
        super().__init__()
        self.eye, self.target, self.up = eye, target, up
        self.near_far, self.perspective, self.fov_height = near_far, perspective, fov_height

    def write(self, ar):
        ar.double(*self.eye)
        ar.double(*self.target)
        ar.double(*self.up)
        ar.double(*self.near_far)
        ar.boolean(self.perspective)
        ar.double(*self.fov_height)
        ar.double(0.0, 0.0, 0.0)
        ar.double(0.0)
        ar.boolean(True)
        ar.boolean(False)
        ar.string("")
        ar.double(0.0)
        ar.boolean(False)
        ar.double(1.0, 0.0, 0.0)


def loop_of(points):
    corners = [tvo.Vertex(*point) for point in points]
    edges = [tvo.Edge(corners[k], corners[(k + 1) % len(corners)]) for k in range(len(corners))]
    loop = tvo.Loop(True)
    loop.uses = [tvo.EdgeUse(edge, False, loop) for edge in edges]
    return loop, edges


def face_model(points):
    root = tvo.root_with_default_layer()
    loop, edges = loop_of(points)
    root.entities = edges + [tvo.Face([loop])]
    return root, "Odd face"


def square_with_camera(camera):
    root, description = tvo.square_model()
    root.camera = camera
    root.scenes[0].camera = camera
    return root, description


def placed_chair(rows, translation):
    root, description = tvo.component_model()
    root.entities[0].rows, root.entities[0].translation = rows, translation
    return root, description


def text_at(point):
    root = tvo.root_with_default_layer()
    root.entities = [tvo.Text("Far", point, root.font)]
    return root, "Text"


def textured_face(picture, picture_type=7, fixtures=("gfx", "imagefiles")):
    """A square face whose material's texture is a picture of the fixtures (by default a TGA
    picture of the image fixtures)."""
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures",
                          *fixtures)
    with open(os.path.join(folder, picture), "rb") as stream:
        data = stream.read()
    root = tvo.root_with_default_layer()
    grey = (200, 200, 200, 255)
    material = tvo.Material("Picture", grey, tvo.Texture(picture, grey, tvo.Picture(data, picture_type)))
    root.materials.append(material)
    loop, edges = loop_of(SQUARE)
    root.entities = edges + [tvo.Face([loop], material)]
    return root, "Textured face"


SQUARE = [(0.0, 0.0, 0.0), (10.0, 0.0, 0.0), (10.0, 10.0, 0.0), (0.0, 10.0, 0.0)]
# Run-length TGA pictures on which the image library's own decoder writes past its bitmap.
TEXTURES = ["rle_grey_overrun_1", "rle_grey_overrun_2", "rle_grey_overrun_3",
            "rle_grey_overrun_4", "rle_rgb24_fuzz_34424599", "rle_rgb24_fuzz_aa69fc82"]
SEEDS = {
    "nested_inline_40": lambda: nested_models.nested_groups(40, True),
    "nested_flat_40": lambda: nested_models.nested_groups(40, False),
    # 2^41 - 2 and about 1.1 * 10^9 instances, refused by the loader, and 2046, drawn.
    "diamond_groups_40_2": lambda: nested_models.diamond_groups(40, 2),
    "diamond_groups_5_64": lambda: nested_models.diamond_groups(5, 64),
    "diamond_groups_10_2": lambda: nested_models.diamond_groups(10, 2),
    "corner_nan": lambda: face_model([(NAN, 0.0, 0.0)] + SQUARE[1:]),
    "corner_inf": lambda: face_model([(INF, -INF, 0.0)] + SQUARE[1:]),
    "corners_huge": lambda: face_model([(HUGE, HUGE, 0.0), (-HUGE, HUGE, 0.0),
                                        (-HUGE, -HUGE, 0.0), (HUGE, -HUGE, 0.0)]),
    "face_zero_area": lambda: face_model([(0.0, 0.0, 0.0), (5.0, 0.0, 0.0), (10.0, 0.0, 0.0),
                                          (5.0, 0.0, 0.0)]),
    "face_one_point": lambda: face_model([(1.0, 1.0, 0.0)] * 4),
    "instance_nan": lambda: placed_chair(((NAN, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0)),
                                         (0.0, 0.0, 0.0)),
    "instance_zero": lambda: placed_chair(((0.0,) * 3,) * 3, (0.0, 0.0, 0.0)),
    "instance_huge": lambda: placed_chair(tvo.IDENTITY, (HUGE, -HUGE, INF)),
    "text_nan": lambda: text_at((NAN, NAN, NAN)),
    "camera_eye_nan": lambda: square_with_camera(OddCamera(eye=(NAN, 0.0, 0.0))),
    "camera_target_inf": lambda: square_with_camera(OddCamera(target=(INF, INF, -INF))),
    "camera_eye_on_target": lambda: square_with_camera(OddCamera(eye=(1.0, 1.0, 1.0),
                                                                 target=(1.0, 1.0, 1.0))),
    "camera_up_along_view": lambda: square_with_camera(OddCamera(up=(0.0, 1.0, 0.0))),
    "camera_fov_zero": lambda: square_with_camera(OddCamera(fov_height=(0.0, 0.0))),
    "camera_fov_180": lambda: square_with_camera(OddCamera(fov_height=(180.0, -1.0))),
    "camera_planes_zero": lambda: square_with_camera(OddCamera(near_far=(0.0, 0.0))),
    "camera_ortho_nan": lambda: square_with_camera(OddCamera(perspective=False,
                                                             fov_height=(NAN, NAN))),
}
SEEDS.update({"texture_" + name: (lambda name=name: textured_face(name + ".tga"))
              for name in TEXTURES})
# PNG (4), JPEG (1) and TIFF (3) textures of the texture decoders' corpus: sound ones, and small
# files declaring pictures of hundreds of megabytes, which the image library's decoders
# allocated and decoded for seconds at the first frame.
STORED_TEXTURES = [("tif_rgb_lzw.tif", 3), ("tif_huge_declared_lzw.tif", 3),
                   ("tif_huge_declared_deflate.tif", 3), ("png_rgba8.png", 4),
                   ("png_huge_declared.png", 4), ("jpeg_progressive.jpg", 1),
                   ("jpeg_huge_declared.jpg", 1)]
SEEDS.update({"texture_" + name.replace(".", "_"):
              (lambda name=name, kind=kind: textured_face(name, kind, ("imageutils", "texture")))
              for name, kind in STORED_TEXTURES})
SEEDS.update(definition_rings.MODELS)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, make in SEEDS.items():
        with open(os.path.join(folder, name + ".tvo"), "wb") as stream:
            stream.write(tvo.model_file(make, 16000))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "tests/fixtures/shadows/view")
