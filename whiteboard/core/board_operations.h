// Operations of the board window that belong to its other features (document import,
// desktop mode, recording), called by their names from the tool bars and pop-out menus. Each
// call reaches the board's operation of that name when the board has one and does nothing
// otherwise, so the tool bars work while a feature is still missing from a build.
#pragma once

class TPngImageButton;

namespace board_ops {

// Defines Name(Board, args...): calls Board.Name(args...) when that is a valid call; reports
// whether a call was made.
#define VX_BOARD_OPERATION(Name)                                                                             \
    template <class Board, class... Args> bool Name(Board& b, Args&&... args) {                              \
        if constexpr (requires { b.Name(static_cast<Args&&>(args)...); }) {                                  \
            b.Name(static_cast<Args&&>(args)...);                                                            \
            return true;                                                                                     \
        } else {                                                                                             \
            return false;                                                                                    \
        }                                                                                                    \
    }

// Defines Name(Board, Sender) for a button handler: Board.Name(Sender), or Board.Name() when
// the handler takes no sender.
#define VX_BOARD_HANDLER(Name)                                                                               \
    template <class Board> bool Name(Board& b, TPngImageButton* Sender) {                                    \
        if constexpr (requires { b.Name(Sender); }) {                                                        \
            b.Name(Sender);                                                                                  \
            return true;                                                                                     \
        } else if constexpr (requires { b.Name(); }) {                                                       \
            b.Name();                                                                                        \
            return true;                                                                                     \
        } else {                                                                                             \
            return false;                                                                                    \
        }                                                                                                    \
    }

// Document import.
VX_BOARD_OPERATION(DocumentPrint)
// Desktop mode.
VX_BOARD_HANDLER(btnSwapModeClick)
VX_BOARD_OPERATION(SetWindowMode)
// Recording.
VX_BOARD_HANDLER(btnRecClick)
VX_BOARD_HANDLER(btnStopClick)
VX_BOARD_HANDLER(btnViewVideoClick)

#undef VX_BOARD_OPERATION
#undef VX_BOARD_HANDLER

} // namespace board_ops
