"""Writes the flow's templates: the house ad panel and the level map's button."""
import json
import os
import sys

from ui import button, image, label, node, rect, stretch, call

CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "content")


def write(path, obj):
    with open(os.path.join(CONTENT, path), "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def house_ad():
    close = button("CloseButton", "CLOSE", (0, 90), (200, 64), [call(".", "HouseAdPanel", "Close")],
                   color="#ffd36e", anchor=(0.5, 0))
    return {"format": 1, "object": node("HouseAd", [{"type": "Canvas", "sortingOrder": 100},
                                                     {"type": "HouseAdPanel", "countdownText": "Frame/Countdown",
                                                      "kindText": "Frame/Kind", "closeButton": "Frame/CloseButton"}],
        [node("Frame", [stretch(), image("#1d2a48")], [
            label("Kind", "Advertisement", (0, -60), (500, 40), 22, "#c8d0e0", anchor=(0.5, 1)),
            label("Headline", "Today's daily challenge is waiting!", (0, 120), (480, 100), 34, "#ffffff"),
            label("Pitch", "A new level every day, four relic pieces for a win.", (0, 20), (460, 80), 24,
                  "#c8d0e0", bold=False),
            node("Badge", [rect((0, -110), (120, 120)), image("#ffffff", "Gift", raycast=False)]),
            label("Countdown", "5", (0, 180), (200, 60), 40, "#ffd36e", anchor=(0.5, 0)),
            close])])}


def level_button():
    return {"format": 1, "object": node("LevelButton", [rect(size=(88, 88)), image("#ffffff", "Button", sliced=True),
                                                         {"type": "Button", "onClick": []}],
                                        [label("Label", "1", size=(88, 88), font=30, color="#303030")])}


if __name__ == "__main__":
    write("Resources/Ads/HouseAd.json", house_ad())
    write("Resources/Menu/LevelButton.json", level_button())
    sys.exit(0)
