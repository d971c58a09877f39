"""Writes the splash scene (0) and the menu scene (1) with its six-panel level map, its relic area and the
ways to the relic collection (4), the store (5) and the achievements (6).

Run from anywhere: python3 tools/content/scenes.py. The level map's panels and their first and last
levels follow the map table of the menu (src/flow/level_swiping.cpp)."""
import json
import os

from ui import (backdrop, button, call, curtain, image, label, node, panel, rect, stretch, text)

RELIC_COLLECTION_SCENE, STORE_SCENE, ACHIEVEMENT_SCENE, ONLINE_SCENE, DAILY_SCENE = 4, 5, 6, 7, 8
CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
PANELS = [(1, 15), (16, 35), (36, 55), (56, 85), (86, 115), (116, 145)]
BACKGROUNDS = ["Background", "BackgroundMeadow", "BackgroundDusk", "Background", "BackgroundMeadow", "BackgroundDusk"]
TINTS = ["#ffffff", "#c8f0c8", "#ffd8a8", "#c8e0ff", "#f0c8f0", "#ffe8a0"]


def write(path, scene):
    with open(os.path.join(CONTENT, path), "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


def services():
    return [{"template": "Services/Services"}, {"template": "Services/Ads"}]


def camera():
    return node("Main Camera", [{"type": "Camera", "orthographicSize": 6, "backgroundColor": "#101624"}])


def splash():
    canvas = node("Canvas", [{"type": "Canvas", "sortingOrder": 10}], [
        node("Background", [stretch(), image("#1d2a48")]),
        label("Title", "PentaShot", (0, 160), (500, 100), 64, "#ffd36e"),
        label("Subtitle", "Marbles against pentominoes", (0, 80), (500, 50), 26, "#c8d0e0", bold=False),
        node("Piece", [rect((0, -60), (160, 160)), image("#7ee081", "PieceF", raycast=False)]),
        node("TapToStart", [stretch(), image("#00000000"),
                            {"type": "Button", "onClick": [call("Splash", "SplashScreen", "LoadMainLevel")]}],
             [label("Label", "Tap to start", (0, 140), (400, 50), 30, "#ffffff", anchor=(0.5, 0))]),
        dict(curtain("Canvas/Curtain"), active=False),
    ])
    splash_object = node("Splash", [{"type": "SplashScreen", "loadingScreen": "Canvas/Curtain"}])
    # The sound service and the ads only: the progress store makes its first run in the menu, whose guide
    # greets a new player (see src/progress/game_data.h).
    sound = node("AudioManager", [{"type": "AudioManager"}])
    return {"format": 1, "objects": [sound, {"template": "Services/Ads"}, camera(), canvas, splash_object]}


def map_panel(index, first, last):
    base = f"Canvas/LevelPanel/Map/Panel{index}"
    buttons = [{"template": "Menu/LevelButton", "name": f"Level{level}"} for level in range(first, last + 1)]
    content = node("Content", [rect((0, 0), (500, 0), (0, 1), (1, 1), (0.5, 1)),
                               {"type": "GridLayoutGroup", "cellSize": [88, 88], "spacing": [12, 12],
                                "constraint": "FixedColumnCount", "constraintCount": 5,
                                "padding": {"left": 10, "right": 10, "top": 10, "bottom": 10}, "childAlignment": 1},
                               {"type": "ContentSizeFitter", "verticalFit": True}], buttons)
    viewport = node("Viewport", [rect((0, -30), (500, 560)), {"type": "RectMask2D"}, image("#00000000")], [content])
    finished = label("Connected", "", (0, -336), (400, 30), 22, "#7ee081")
    children = [
        node("Backdrop", [rect(size=(520, 700)), image(TINTS[index], "Panel", sliced=True, raycast=False)]),
        label("LevelText", "001", (0, 300), (300, 44), 32),
        label("Range", f"Levels {first} to {last}", (0, 264), (300, 30), 20, "#505868", bold=False),
        viewport, finished,
        node("Indicator", [rect(size=(100, 100)), image("#ffd36e", "Ring", raycast=False)], active=False),
    ]
    return node(f"Panel{index}", [
        rect((0 if index == 0 else 600, 0), (520, 700)),
        {"type": "Animator", "controller": "MapPanel"},
        {"type": "ScrollRect", "content": f"{base}/Viewport/Content", "viewport": f"{base}/Viewport",
         "horizontal": False},
        {"type": "ScrollRectEnsureVisible"},
        {"type": "EnableArrowKeys", "leftArrowKey": "Canvas/LevelPanel/LeftArrow",
         "rightArrowKey": "Canvas/LevelPanel/RightArrow"},
        {"type": "LevelUnlockSystem", "startLevel": first, "endLevel": last, "lockedButtonSprite": "Lock",
         "currentLevelIndicator": f"{base}/Indicator", "levelText": f"{base}/LevelText",
         "connectedText": f"{base}/Connected", "scrollVisible": base, "bgSprite": BACKGROUNDS[index],
         "buttonContainer": f"{base}/Viewport/Content"},
    ], children)


def menu():
    m = "MenuManager"
    click = call(m, "LevelLoading", "ButtonClickSound")
    to_store = [click, call(m, "LevelLoading", "StoreButtonClicked"), call(m, "LevelLoading", "LoadScene", STORE_SCENE)]
    show = lambda path, shown: call(path, "GameObject", "SetActive", shown)
    # The hearts refill here (HeartReset, on the clock of Services/Clock); TopPanel keeps the tagged coin and
    # booster figures current whenever the header is shown.
    header = node("Header", [rect((0, -40), (540, 80), (0.5, 1)), image("#1d2a48", raycast=False),
                             {"type": "HeartReset", "heartText": "Canvas/Header/HeartText",
                              "resetText": "Canvas/Header/ResetText", "minutes": 30},
                             {"type": "TopPanel"}], [
        node("HeartIcon", [rect((-230, 8), (36, 36)), image("#ff6b6b", "Heart", raycast=False)]),
        label("HeartText", "5", (-185, 8), (50, 36), 26, "#ffffff"),
        label("ResetText", "", (-205, -24), (120, 24), 16, "#ffd36e", bold=False),
        node("CoinIcon", [rect((-110, 0), (40, 40)), image("#ffffff", "Coin", raycast=False)]),
        dict(label("CoinText", "0", (-50, 0), (90, 40), 26, "#ffffff"), tag="CoinText"),
        node("BoosterIcon", [rect((30, 0), (40, 40)), image("#ffd36e", "Sparkle", raycast=False)]),
        dict(label("TimeBoosterText", "0", (80, 0), (60, 40), 26, "#ffffff"), tag="BoosterText"),
        # The online screen: the player's name, points and the leaderboard.
        button("OnlineButton", "TOP", (150, 0), (64, 56), [click, call(m, "LevelLoading", "LoadScene", ONLINE_SCENE)],
               color="#8fd3ff", font=20),
        button("SettingsButton", "\u2699", (220, 0), (64, 56), [click, show("Canvas/Backdrop", True),
                                                                show("Canvas/SettingsPanel", True),
                                                                call("Canvas/Backdrop", "BlackPanel", "SetActivePanel",
                                                                     "Canvas/SettingsPanel")],
               color="#c8d0e0", font=30),
    ])
    arrows = [
        button("LeftArrow", "<", (40, 0), (64, 96), [click, call("Canvas/LevelPanel", "LevelSwiping", "DisableArrowKeysGO"),
                                                     call("Canvas/LevelPanel", "LevelSwiping", "SwipeRight")],
               color="#ffd36e", anchor=(0, 0.5), font=36),
        button("RightArrow", ">", (-40, 0), (64, 96), [click, call("Canvas/LevelPanel", "LevelSwiping", "DisableArrowKeysGO"),
                                                       call("Canvas/LevelPanel", "LevelSwiping", "SwipeLeft")],
               color="#ffd36e", anchor=(1, 0.5), font=36),
    ]
    level_panel = node("LevelPanel", [stretch(), {"type": "LevelSwiping", "leftArrowKey": "Canvas/LevelPanel/LeftArrow",
                                                  "rightArrowKey": "Canvas/LevelPanel/RightArrow",
                                                  "levelPanels": [f"Canvas/LevelPanel/Map/Panel{i}" for i in range(6)],
                                                  "arrowMaterials": TINTS}], [
        node("Map", [rect((0, -20), (540, 720)), {"type": "RectMask2D"}],
             [map_panel(i, a, b) for i, (a, b) in enumerate(PANELS)]),
        *arrows,
        button("BackButton", "BACK", (0, 60), (200, 60), [click, show("Canvas/LevelPanel", False),
                                                          show("Canvas/Home", True)],
               color="#c8d0e0", anchor=(0.5, 0)),
        button("RelicButton", "RELICS", (-90, 60), (150, 60), [click, call(m, "LevelLoading", "RelicButtonClicked"),
                                                              show("Canvas/LevelPanel", False),
                                                              show("Canvas/RelicArea", True)],
               color="#ffd36e", anchor=(1, 0)),
    ], active=False)
    settings = panel("SettingsPanel", "Settings", (440, 520), [
        node("SoundImage", [rect((-150, 120), (48, 48)), image("#ffffff", "Check", raycast=False)]),
        button("SoundButton", "Sound On", (30, 120), (240, 64), [click, call("Canvas/SettingsPanel", "SettingsScript", "SoundToggle")]),
        node("MusicImage", [rect((-150, 40), (48, 48)), image("#ffffff", "Check", raycast=False)]),
        button("MusicButton", "Music On", (30, 40), (240, 64), [click, call("Canvas/SettingsPanel", "SettingsScript", "MusicToggle")]),
        button("AmmunitionButton", "Volleys Shown", (30, -40), (240, 64),
               [click, call("Canvas/SettingsPanel", "SettingsScript", "AmmunitionToggle")]),
        button("SymbolsButton", "Symbols Off", (30, -120), (240, 64),
               [click, call("Canvas/SettingsPanel", "SettingsScript", "SymbolsToggle")]),
        button("CloseButton", "CLOSE", (0, 60), (200, 60), [click, show("Canvas/SettingsPanel", False),
                                                            show("Canvas/Backdrop", False)],
               color="#c8d0e0", anchor=(0.5, 0)),
    ])
    settings["components"].append({"type": "SettingsScript", "soundImgs": ["Cross", "Check"], "musicImgs": ["Cross", "Check"],
                                   "soundImg": "Canvas/SettingsPanel/SoundImage", "musicImg": "Canvas/SettingsPanel/MusicImage",
                                   "soundText": "Canvas/SettingsPanel/SoundButton/Label",
                                   "musicText": "Canvas/SettingsPanel/MusicButton/Label",
                                   "ammunitionText": "Canvas/SettingsPanel/AmmunitionButton/Label",
                                   "symbolsText": "Canvas/SettingsPanel/SymbolsButton/Label"})
    hearts = panel("HeartResetPanel", "No hearts left", (440, 320), [
        label("Message", "Hearts come back over time, or buy some in the store.", (0, 10), (400, 90), 24, "#505868",
              bold=False),
        button("OkButton", "OK", (-110, 60), (180, 60), [click, show("Canvas/HeartResetPanel", False),
                                                         show("Canvas/Backdrop", False)], anchor=(0.5, 0)),
        button("StoreButton", "STORE", (110, 60), (180, 60), to_store, color="#ffd36e", anchor=(0.5, 0)),
    ])
    quit_panel = panel("QuitPanel", "Quit the game?", (440, 280), [
        button("YesButton", "QUIT", (-110, 60), (180, 60), [click, call(m, "LevelLoading", "QuitButton")],
               color="#ff8a80", anchor=(0.5, 0)),
        button("NoButton", "STAY", (110, 60), (180, 60), [click, show("Canvas/QuitPanel", False)], anchor=(0.5, 0)),
    ])
    guide_lines = ["Hi! I'm Pento. Shoot marbles at the bricks of their own colour.",
                   "Each hit takes one off a brick's number; at zero it breaks.",
                   "Clear every wave before your moves run out. Good luck!"]
    guide = panel("NpcPanel", "Pento", (460, 360), [
        label("Dialogue", guide_lines[0], (0, 30), (420, 140), 24, "#283040", bold=False),
        button("ContinueButton", "NEXT", (-110, 60), (180, 60), [click, call("Canvas/NpcPanel", "NPCcontroller", "ContinueButton")],
               anchor=(0.5, 0)),
        button("SkipButton", "SKIP", (110, 60), (180, 60), [click, call("Canvas/NpcPanel", "NPCcontroller", "SkipButton")],
               color="#c8d0e0", anchor=(0.5, 0)),
    ])
    guide["components"].append({"type": "NPCcontroller", "dialogueText": "Canvas/NpcPanel/Dialogue", "npcPanel": "Canvas/NpcPanel",
                                "continueButton": "Canvas/NpcPanel/ContinueButton", "dialogues": guide_lines})
    home = node("Home", [stretch(), image("#00000000", raycast=False)], [
        label("Title", "PentaShot", (0, 220), (500, 90), 60, "#ffd36e"),
        button("StartButton", "PLAY", (0, 0), (260, 90), [click, call(m, "LevelLoading", "LevelButtonClicked"),
                                                         call(m, "LevelLoading", "StartButton")], font=34),
        button("RelicsButton", "RELICS", (0, -110), (260, 70), [click, call(m, "LevelLoading", "RelicButtonClicked"),
                                                                 show("Canvas/Home", False),
                                                                 show("Canvas/RelicArea", True)], color="#ffd36e"),
        button("StoreButton", "STORE", (0, -195), (260, 70), to_store, color="#8fd3ff"),
        button("AchievementsButton", "ACHIEVEMENTS", (0, -280), (260, 70),
               [click, call(m, "LevelLoading", "AchievementButtonClicked"),
                call(m, "LevelLoading", "LoadScene", ACHIEVEMENT_SCENE)], color="#f0c8f0"),
        # Today's challenge level: shown and bound by the day check on the network clock (the manager's
        # ConnectionEstablishment); without a day it stays hidden.
        dict(button("DailyChallengeButton", "CHALLENGE", (-135, -365), (250, 70),
                    [click, call(m, "LevelLoading", "DailyChallengeClicked")], color="#3a70d0"), active=False),
        # The daily gift and the lucky wheel live on the daily screen, whose back control returns here.
        button("DailyButton", "GIFT & WHEEL", (135, -365), (250, 70),
               [click, call(m, "LevelLoading", "LoadScene", DAILY_SCENE)], color="#ffb3c8"),
    ])
    # The relic area: the relic the main path is building with the pieces earned in play, and the way into
    # the collection. The menu opens on it when LevelData.currentScene is RelicScene.
    relic_area = node("RelicArea", [stretch(), image("#00000000", raycast=False),
                                    {"type": "RelicProgress", "relicImage": "Canvas/RelicArea/RelicImage",
                                     "progressText": "Canvas/RelicArea/ProgressText",
                                     "progressFill": "Canvas/RelicArea/ProgressBar/Fill"}], [
        label("Title", "Relics", (0, 300), (400, 60), 44, "#ffd36e"),
        node("RelicImage", [rect((0, 130), (200, 200)), image("#ffffff", raycast=False, preserveAspect=True)]),
        label("ProgressText", "", (0, -10), (440, 40), 26, "#ffffff"),
        node("ProgressBar", [rect((0, -60), (320, 30)), image("#1d2a48", "Pill", sliced=True, raycast=False)], [
            node("Fill", [rect(size=(310, 22)), image("#ffc34d", "BarFill", raycast=False, fillMethod="Horizontal",
                                                       fillAmount=0)])]),
        button("CollectionButton", "COLLECTION", (0, -160), (260, 70),
               [click, call(m, "LevelLoading", "RelicButtonClicked"),
                call(m, "LevelLoading", "LoadScene", RELIC_COLLECTION_SCENE)], color="#ffd36e"),
        button("BackButton", "BACK", (0, 60), (200, 60), [click, call(m, "LevelLoading", "LevelButtonClicked"),
                                                          show("Canvas/RelicArea", False), show("Canvas/Home", True)],
               color="#c8d0e0", anchor=(0.5, 0)),
    ], active=False)
    canvas = node("Canvas", [{"type": "Canvas", "sortingOrder": 10}], [
        node("Background", [stretch(), image("#24345a", raycast=False)]),
        header,
        home,
        level_panel,
        relic_area,
        backdrop("Backdrop", calls=[call("Canvas/Backdrop", "BlackPanel", "CloseActivePanel")]),
        settings, hearts, quit_panel, guide,
        curtain("Canvas/Curtain"),
    ])
    manager = node(m, [{"type": "LevelLoading", "startButton": "Canvas/Home", "relicButton": "Canvas/LevelPanel/RelicButton", "heartResetPanel": "Canvas/HeartResetPanel",
                        "levelPanel": "Canvas/LevelPanel", "npcPanel": "Canvas/NpcPanel", "coinText": "Canvas/Header/CoinText",
                        "timeBoosterText": "Canvas/Header/TimeBoosterText", "heartText": "Canvas/Header/HeartText",
                        "loadScreenAnim": "Canvas/Curtain", "quitPanel": "Canvas/QuitPanel",
                        "backClosesPanels": ["Canvas/QuitPanel", "Canvas/NpcPanel", "Canvas/HeartResetPanel",
                                             "Canvas/SettingsPanel"],
                        "backdrop": "Canvas/Backdrop",
                        "objectsToDisable": ["Canvas/Home", "Canvas/LevelPanel"],
                        "objectsToEnable": ["Canvas/RelicArea"],
                        "dailyChallengeButton": "Canvas/Home/DailyChallengeButton"},
                       {"type": "ConnectionEstablishment", "dailyChallengeButton": "Canvas/Home/DailyChallengeButton"}])
    # The meta screens' clock (the hearts' refill runs on it) comes with the menu.
    return {"format": 1, "objects": services() + [{"template": "Services/Clock"}, camera(), canvas, manager]}


if __name__ == "__main__":
    write("Scenes/Splash.json", splash())
    write("Scenes/Menu.json", menu())
