#pragma once

/// Tells play-field code whether the current touch belongs to the UI.
class CheckClickUIObj {
public:
    /// True means "not a play-field touch": nothing is touched, or the first finger is over UI and
    /// either there is no second finger or the second is over UI too.
    static bool CheckIsClickUIObj();
    /// True when some UI graphic lies under the pointer position.
    static bool CheckGuiRaycastObjects();
};
