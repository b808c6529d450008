/* The shape of the player's two dialog templates, one home for the resource script, which
   writes them into the executable, and for the built-in copy the player uses when a module
   lacks them (platform/dialog_template.cpp). Both are empty: every control is created in
   code, and the main window sets their place and size, so the size here does not matter.
   Plain #defines, read by the resource compiler too; the styles are the platform's WS_ and
   DS_ values, so they are used only where windows.h is. */
#ifndef LUMIO_DIALOG_TEMPLATES_H
#define LUMIO_DIALOG_TEMPLATES_H

#define LUMIO_TEMPLATE_WIDTH 86   /* dialog units */
#define LUMIO_TEMPLATE_HEIGHT 100
#define LUMIO_TEMPLATE_POINT_SIZE 8
#define LUMIO_TEMPLATE_FACE "MS Sans Serif"
#define LUMIO_HEADER_TEMPLATE_STYLE (DS_SETFONT | WS_CHILD | WS_BORDER)
#define LUMIO_PANE_TEMPLATE_STYLE (LUMIO_HEADER_TEMPLATE_STYLE | WS_VSCROLL | WS_HSCROLL)

#endif
