#pragma once
// The pages of the task pane, by the number the rest of the program names them with.
enum TaskPanelId : int {
    TASK_PANEL_START = 0,
    TASK_PANEL_PROPERTIES = 1, // the Properties page with its file tab
    TASK_PANEL_ORGANIZE = 2,   // the Properties page with its catalogue tab
    TASK_PANEL_NONE = 3,
    TASK_PANEL_RENAME = 4,
    TASK_PANEL_COPY_TO_FOLDER = 5,
    TASK_PANEL_MOVE_TO_FOLDER = 6,
    TASK_PANEL_EDIT_IMAGE = 7,
    TASK_PANEL_EXPOSURE = 8,
    TASK_PANEL_ROTATE_FLIP = 9,
    TASK_PANEL_ADD_TEXT = 10,
    TASK_PANEL_RESIZE = 11,
    TASK_PANEL_CANVAS_SIZE = 12,
    TASK_PANEL_CROP = 13,
    TASK_PANEL_BRIGHTNESS_CONTRAST = 14,
    TASK_PANEL_RGB = 15,
    TASK_PANEL_HSL = 16,
    TASK_PANEL_GAMMA = 17,
    TASK_PANEL_RED_EYE = 18,
    TASK_PANEL_EXPORT = 19,
    TASK_PANEL_PHOTO_EFFECTS = 20,
    TASK_PANEL_SCREEN_CAPTURE = 21,
};
