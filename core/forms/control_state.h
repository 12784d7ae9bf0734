// Switching the controls of a window, or of one panel of it, between an
// editable and a locked state. Windows call these when a record may not be
// changed (read-only mode, missing rights, a closed record) and when it may
// again. The state lives in the controls themselves: Enabled, ReadOnly (for
// the DevExpress editors their properties' flag), TabStop (the focus policy)
// and the background colour, clWhite editable and clMenu locked.
//
// Only the library's controls (data_controls.h) and the containers that hold
// them count: the widgets Qt builds inside a control are never visited, and a
// control is never descended into. A container is a panel, group box, frame,
// tab page, stacked page, scroll area, splitter or plain widget; both
// HabilitaControles and HabilitaEdicao descend into every one of them,
// whatever its number of children. (The routines this replaces descended into
// HabilitaEdicao's containers only when they had two children or more, to
// pass over the inner control of the old pack's editors; a panel holding a
// single edit then stayed editable on a locked window.)
#pragma once

#include <QColor>
#include <QWidget>
#include <QWidgetList>

namespace kf::forms {

// Enables or locks every control inside container, at any depth.
void HabilitaControles(QWidget* container, bool enable);
// Switches every editing control inside container between the editable and
// the read-only look, at any depth.
void HabilitaEdicao(QWidget* container, bool edit);
// Switches one editing control between editable and read-only; acts only on
// the exact classes of its table (a descendant of one is left alone).
void HabilitaEdicaoControle(QWidget* control, bool edit);
// The same as HabilitaEdicaoControle.
void HabilitaEdicaoCampo(QWidget* control, bool edit);

// The two background colours: clWhite, and clMenu (the palette's Window colour).
QColor clWhite();
QColor clMenu();

// A container the routines descend into (never one of the controls).
bool IsContainer(const QWidget* widget);
// The controls and containers directly inside a container, in its order (a
// tab widget's pages, a scroll area's widget); empty for anything else.
QWidgetList ChildControls(QWidget* container);

} // namespace kf::forms
