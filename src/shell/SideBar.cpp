/*
 * Builds a vertical panel of bold group labels, separator lines and flat text buttons from a
 * SideBarDecl, and opens the entry behind a pressed button. open first asks WindowRules whether
 * the entry's code is refused. It then sends an other-list to DictionaryLinks::openOther, a
 * category tree to DictionaryLinks::openType followed by categoriesChanged, and an action to
 * Modules::runAction.
 */
#include "SideBar.h"

#include "DictionaryLinks.h"
#include "Modules.h"
#include "WindowParts.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

SideBar::SideBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlSide"));
}

QString SideBar::dialogCaption(const SideEntry &e) const
{
    if (!e.title.isEmpty())
        return e.title;
    // With moduleTitle "M" and caption "C" this gives "M - [C]"; any non-empty title replaces it.
    return decl_.moduleTitle + QStringLiteral(" - [") + e.caption + QLatin1Char(']');
}

void SideBar::build(const SideBarDecl &decl)
{
    // Stored before the empty check, so isEmpty and dialogCaption see this declaration even for a
    // bare panel.
    decl_ = decl;
    // Without entries the panel stays bare for a window that fills it itself.
    if (decl_.entries.isEmpty())
        return;
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(2);
    int links = 0;
    for (const SideEntry &e : decl_.entries) {
        switch (e.kind) {
        case SideEntry::Group: {
            auto *l = new QLabel(e.caption, this);
            l->setObjectName(QStringLiteral("lblSideGroup"));
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
            v->addWidget(l);
            break;
        }
        case SideEntry::Separator: {
            auto *line = new QFrame(this);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            v->addWidget(line);
            break;
        }
        case SideEntry::OtherList:
        case SideEntry::CategoryTree:
        case SideEntry::Action: {
            auto *b = new QToolButton(this);
            // Only buttons advance the counter, so group, link, separator, link names the buttons
            // btnSide1 and btnSide2.
            b->setObjectName(QStringLiteral("btnSide%1").arg(++links));
            b->setText(e.caption);
            b->setAutoRaise(true);
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            // The entry is captured by value, so each button keeps its own copy of the entry it
            // was built from.
            connect(b, &QToolButton::clicked, this, [this, e] { open(e); });
            v->addWidget(b);
            break;
        }
        }
    }
    v->addStretch();
}

void SideBar::open(const SideEntry &e)
{
    if (WindowRules::refused(e.code))
        return;
    if (e.kind == SideEntry::OtherList) {
        DictionaryLinks::openOther(e.name, dialogCaption(e), window());
    } else if (e.kind == SideEntry::CategoryTree) {
        DictionaryLinks::openType(e.name, window());
        // Emitted whenever openType returns, whether or not the tree was edited.
        emit categoriesChanged(e.name);
    } else if (e.kind == SideEntry::Action) {
        Modules::runAction(e.name);
    }
}
