"""Small builders for user-interface object entries in content files (see src/platform/core/content.h)."""


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}


def stretch():
    return rect(size=(0, 0), anchor=(0, 0), anchor_max=(1, 1))


def image(color="#ffffff", sprite=None, sliced=False, raycast=True, **extra):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    if sliced:
        c["imageType"] = "Sliced"
    c.update(extra)
    return c


def text(value, size=24, color="#283040", bold=True, alignment=4):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": alignment,
            "bold": bold, "raycastTarget": False}


def call(target, component, operation, argument=None):
    c = {"target": target, "component": component, "operation": operation}
    if argument is not None:
        c["argument"] = argument
    return c


def node(name, components, children=None, active=True):
    n = {"name": name, "components": components}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


def label(name, value, pos=(0, 0), size=(400, 40), font=24, color="#283040", bold=True, anchor=(0.5, 0.5)):
    return node(name, [rect(pos, size, anchor), text(value, font, color, bold)])


def button(name, caption, pos, size=(220, 64), calls=(), color="#7ee081", anchor=(0.5, 0.5), font=24):
    return node(name, [rect(pos, size, anchor), image(color, "Button", sliced=True), {"type": "Button", "onClick": list(calls)}],
                [label("Label", caption, size=size, font=font, color="#303030")])


def panel(name, title, size=(440, 420), children=(), active=False, pos=(0, 40)):
    return node(name, [rect(pos, size), image("#f4f1ea", "Panel", sliced=True)],
                [node("Title", [rect((0, -48), (400, 50), (0.5, 1)), text(title, 34)])] + list(children), active)


def backdrop(name, color="#000000b0", active=False, calls=None):
    comps = [stretch(), image(color)]
    if calls is not None:
        comps += [{"type": "Button", "onClick": list(calls)}, {"type": "BlackPanel"}]
    return node(name, comps, active=active)


def curtain(path):
    """The scene's loading curtain: opens when the scene starts, closes before it is left."""
    return node("Curtain", [stretch(), image("#101624", raycast=False),
                            {"type": "Animator", "controller": "Curtain", "unscaledTime": True},
                            {"type": "LoadingScreenStart"}])
