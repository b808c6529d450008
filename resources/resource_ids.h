/* Identifiers of the player's own resources. Plain #defines: the resource compiler reads
   this file as well as the C++ sources. The quiz resources (PATCH, IMG, RCDATA) are written
   by the quiz builder and are not listed here. */
#ifndef LUMIO_RESOURCE_IDS_H
#define LUMIO_RESOURCE_IDS_H

#define IDD_QUESTION_PANE 1001 /* empty template of the question pane, with scroll bars */
#define IDD_HEADER_BAR 1002    /* empty template of the header bar */
#define IDC_LINK_HAND 1003     /* pointing hand over the web link, hot spot at the fingertip */
#define IDI_PLAY 1004          /* play button icon */
#define IDI_STOP 1005          /* stop button icon */

#endif
