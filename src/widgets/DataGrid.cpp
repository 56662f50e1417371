/*
 * DataGrid wraps a RecordSet in a RecordSetModel shown by a GridView with a FilterHeader, between
 * a search bar and a footer of per-column labels. The current row is kept in step both ways: the
 * view's row change moves the record set, the record set's scroll re-selects the view row, and
 * syncing_ stops each side from echoing the other. Search text and column filters become one row
 * predicate installed on the record set, reading a per-raw-row cache of lowercased visible text
 * that follows single-row changes through the record set's generation counter. applyColumns runs
 * after columns or options change, rebuilding the filter editors, footer labels, frozen-column
 * overlay and that cache.
 */
#include "DataGrid.h"

#include "Bindings.h"
#include "DataGridDelegate.h"
#include "DropDownForm.h"
#include "FilterHeader.h"
#include "GridView.h"
#include "MessageBoxes.h"
#include "core/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

DataGrid::DataGrid(QWidget *parent, const QString &name) : QWidget(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    searchBar_ = new QWidget(this);
    searchBar_->setObjectName(QStringLiteral("pnlSearch"));
    auto *sl = new QHBoxLayout(searchBar_);
    sl->setContentsMargins(4, 2, 4, 2);
    sl->addWidget(new QLabel(QStringLiteral("查找："), searchBar_));
    searchEdit_ = new QLineEdit(searchBar_);
    searchEdit_->setObjectName(QStringLiteral("edtSearch"));
    searchEdit_->setPlaceholderText(QStringLiteral("输入文字即可筛选"));
    searchEdit_->setClearButtonEnabled(true);
    sl->addWidget(searchEdit_, 1);
    lay->addWidget(searchBar_);
    // Every keystroke filters at once; setSearchText ignores text equal to the current search.
    connect(searchEdit_, &QLineEdit::textChanged, this, [this](const QString &t) { setSearchText(t); });

    view_ = new GridView(this);
    view_->setObjectName(QStringLiteral("view"));
    view_->setHorizontalHeader(new FilterHeader(view_));
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    view_->verticalHeader()->setDefaultSectionSize(22);
    view_->setWordWrap(false);
    delegate_ = new Delegate(this);
    view_->setItemDelegate(delegate_);
    lay->addWidget(view_, 1);
    // Ctrl adds a sort key only when multiSort is on; otherwise the click replaces all keys.
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (opt_.autoSort)
            sortByColumn(section, opt_.multiSort && (QApplication::keyboardModifiers() & Qt::ControlModifier));
    });
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            emit doubleClicked(i.row());
    });

    // Hidden until applyColumns finds a footer configured.
    footerBar_ = new QWidget(this);
    footerBar_->setObjectName(QStringLiteral("pnlFooter"));
    footerBar_->setFixedHeight(22);
    footerBar_->hide();
    lay->addWidget(footerBar_);
    // Footer labels are repositioned whenever sections resize, move or scroll.
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { layoutBars(); });
    connect(view_->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { layoutBars(); });
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutBars(); });
    // The view's resizes reach eventFilter, which places the frozen overlay and the footer again.
    view_->installEventFilter(this);
}

DataGrid::~DataGrid() = default;

QTableView *DataGrid::view() const { return view_; }

void DataGrid::setRecordSet(RecordSet *rs)
{
    // deleteLater defers the old model's deletion until after the view has been given the new
    // model below.
    if (model_)
        model_->deleteLater();
    rs_ = rs;
    model_ = new RecordSetModel(rs, this);
    view_->setModel(model_);
    // Connected on the new selection model that setModel created with the model.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &cur) {
        if (syncing_ || !cur.isValid())
            return;
        syncing_ = true;
        // syncing_ makes the afterScroll raised by setRecNo skip onCurrentChanged.
        const bool moved = rs_->setRecNo(cur.row());
        syncing_ = false;
        // A pinned record set keeps its row: the selection goes back to it.
        if (!moved && rs_->recNo() != cur.row())
            QMetaObject::invokeMethod(this, [this] { onCurrentChanged(); }, Qt::QueuedConnection);
    });
    connect(rs_, &RecordSet::afterScroll, this, [this] { onCurrentChanged(); });
    connect(rs_, &RecordSet::afterReset, this, [this] {
        // Columns come from the reset only when none were set with setColumns.
        if (cols_.isEmpty())
            applyColumns();
        updateFooter();
        onCurrentChanged();
    });
    connect(rs_, &RecordSet::valueChanged, this, [this](int row) {
        noteRowChange(row);
        updateFooter();
    });
    connect(rs_, &RecordSet::rowAppended, this, [this](int row) {
        noteRowChange(row);
        updateFooter();
    });
    connect(rs_, &RecordSet::rowRemoved, this, [this] {
        noteRowChange(-1);
        updateFooter();
    });
    applyColumns();
    // The frozen overlay shares the main view's selection model, so both highlight the same row.
    if (frozen_) {
        frozen_->setModel(model_);
        frozen_->setSelectionModel(view_->selectionModel());
    }
    onCurrentChanged();
}

void DataGrid::onCurrentChanged()
{
    if (syncing_ || !rs_)
        return;
    syncing_ = true;
    const int r = rs_->recNo();
    if (r >= 0 && r < model_->rowCount()) {
        QModelIndex cur = view_->currentIndex();
        // Keeps the current column; without one, the first visible column, or 0 when none is
        // visible.
        const int col = cur.isValid() ? cur.column() : (visibleColumns().isEmpty() ? 0 : visibleColumns().first());
        const QModelIndex idx = model_->index(r, col);
        // Rows extends the selection to the whole row in row-select mode.
        view_->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect
                                                          | (opt_.rowSelect ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
        view_->scrollTo(idx);
    }
    syncing_ = false;
}

void DataGrid::setColumns(const QVector<GridColumn> &columns)
{
    cols_ = columns;
    applyColumns();
}

// Only widens: titles get 16 pixels of padding, cells 12, over at most sampleRows rows, capped at
// maxWidth. A 90-pixel title over cells up to 120 pixels needs 132, so a 100-pixel column grows to
// 132 unless maxWidth is less.
void DataGrid::fitColumnsToContents(int maxWidth, int sampleRows)
{
    if (!model_)
        return;
    const QFontMetrics body(view_->font());
    const QFontMetrics title(view_->horizontalHeader()->font());
    const int rows = std::min(model_->rowCount(), sampleRows);
    for (int c : visibleColumns()) {
        int need = title.horizontalAdvance(model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) + 16;
        for (int r = 0; r < rows; ++r)
            need = std::max(need, body.horizontalAdvance(model_->displayText(r, c)) + 12);
        need = std::min(need, maxWidth);
        if (view_->columnWidth(c) < need)
            view_->setColumnWidth(c, need);
    }
}

void DataGrid::markCell(const QString &keyField, const QVariant &key, const QString &field)
{
    // Marks are keyed by the key field's value, not the row number, so they follow a record
    // through sorting and filtering; only the last key field given applies to all marks.
    markKeyField_ = keyField;
    // Key and lowercased field are joined with a separator character; isMarked builds the same
    // string.
    marks_.insert(key.toString() + QLatin1Char('\x1f') + field.toLower());
    view_->viewport()->update();
}

void DataGrid::clearMarks()
{
    if (marks_.isEmpty())
        return;
    marks_.clear();
    view_->viewport()->update();
}

bool DataGrid::isMarked(int row, const QString &field) const
{
    // False when nothing is marked, no key field is set or the row is out of range.
    if (marks_.isEmpty() || !rs_ || row < 0 || row >= rs_->rowCount() || markKeyField_.isEmpty())
        return false;
    return marks_.contains(rs_->value(row, markKeyField_).toString() + QLatin1Char('\x1f') + field.toLower());
}

int DataGrid::columnOf(const QString &field) const
{
    if (!model_)
        return -1;
    // Case-insensitive match among the model's column fields; -1 without a model or a match.
    const QStringList c = model_->columns();
    for (int i = 0; i < c.size(); ++i)
        if (c[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DataGrid::applyColumns()
{
    if (!model_)
        return;
    QStringList fields;
    for (const GridColumn &c : cols_)
        fields << c.field;
    model_->setColumns(fields);
    QHeaderView *h = view_->horizontalHeader();
    for (int i = 0; i < cols_.size(); ++i) {
        const GridColumn &c = cols_[i];
        if (!c.caption.isEmpty())
            model_->setCaption(i, c.caption);
        if (!c.format.isEmpty())
            model_->setDisplayFormat(i, c.format);
        // A column not backed by a true field is always read-only.
        model_->setColumnReadOnly(i, c.readOnly || !c.trueField);
        view_->setColumnHidden(i, !c.visible);
        // A title button adds 10 pixels to the declared width.
        h->resizeSection(i, c.width + (c.titleButton ? 10 : 0));
    }
    // Model edits need both a writable grid and the editing option.
    model_->setReadOnly(readOnly_ || !opt_.editing);
    // Filter editors, one per column, offering the column's own values.
    qDeleteAll(filterEdits_);
    filterEdits_.clear();
    colFilters_.clear();
    if (opt_.filterRow) {
        for (int i = 0; i < model_->columnCount(); ++i) {
            auto *e = new QLineEdit;
            e->setObjectName(QStringLiteral("edtFilter%1").arg(i));
            e->setPlaceholderText(QStringLiteral("过滤"));
            connect(e, &QLineEdit::textChanged, this, [this, i](const QString &t) { setColumnFilter(i, t); });
            // The grid filters their focus events to give each one a completer of the column's
            // values.
            e->installEventFilter(this);
            filterEdits_ << e;
        }
    }
    // The cast relies on the header installed in the constructor.
    static_cast<FilterHeader *>(h)->setEditors(filterEdits_);
    // Footer labels.
    qDeleteAll(footerLabels_);
    footerLabels_.clear();
    // A sumTextColumn below 0 means no footer.
    footerBar_->setVisible(opt_.sumTextColumn >= 0);
    if (opt_.sumTextColumn >= 0) {
        for (int i = 0; i < model_->columnCount(); ++i) {
            auto *l = new QLabel(footerBar_);
            l->setObjectName(QStringLiteral("lblFooter%1").arg(i));
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            l->setContentsMargins(2, 0, 4, 0);
            l->show();
            footerLabels_ << l;
        }
        QPalette pal = footerBar_->palette();
        if (opt_.sumColor.isValid()) {
            footerBar_->setAutoFillBackground(true);
            pal.setColor(QPalette::Window, opt_.sumColor);
            footerBar_->setPalette(pal);
        }
    }
    // All ones marks the search cache invalid, so the next search rebuilds it in full.
    cacheGeneration_ = ~quint64(0);
    // The footer labels already exist here, so layoutBars can place them.
    updateFrozen();
    updateFooter();
    layoutBars();
}

void DataGrid::setOptions(const GridOptions &o)
{
    opt_ = o;
    searchBar_->setVisible(o.searchPanel);
    view_->setSelectionBehavior(o.rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    view_->setAlternatingRowColors(o.striped);
    view_->verticalHeader()->setVisible(o.showRecNo);
    view_->horizontalHeader()->setSectionsMovable(o.columnMove);
    view_->horizontalHeader()->setSortIndicatorShown(o.autoSort);
    view_->setShowGrid(!o.flat);
    view_->setWordWrap(o.drawMemoText);
    if (o.autoFitColWidths)
        view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    else
        view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Titles are centred; multi-line titles also wrap.
    view_->horizontalHeader()->setDefaultAlignment(o.multiTitle ? Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap) : Qt::Alignment(Qt::AlignCenter));
    // Valid custom stripes turn the view's own alternating colours off, overriding the setting
    // above.
    view_->setAlternatingRowColors(o.striped && !stripes_.isValid());
    view_->setFrameShape(o.fixed3D ? QFrame::Panel : QFrame::StyledPanel);
    // applyColumns reads editing, filterRow, sumTextColumn and frozenCols, so it runs after every
    // option change.
    applyColumns();
}

void DataGrid::setStripes(const GridStripes &st)
{
    stripes_ = st;
    view_->setAlternatingRowColors(opt_.striped && !st.isValid());
    QPalette pal = view_->palette();
    // The stripes' background, when valid, becomes the view's base colour.
    if (st.background.isValid())
        pal.setColor(QPalette::Base, st.background);
    view_->setPalette(pal);
    view_->viewport()->update();
}

QStringList DataGrid::distinctTexts(int column) const
{
    QStringList out;
    if (!rs_ || !model_ || column < 0 || column >= model_->columnCount())
        return out;
    QSet<QString> seen;
    const int f = model_->fieldOf(column);
    // Walks every raw row, rows hidden by the current filters included; empty texts are skipped,
    // repeats dropped and the result sorted.
    for (int r = 0; r < rs_->rawCount(); ++r) {
        const QString t = model_->displayValue(rs_->rawValue(r, f), column);
        if (!t.isEmpty() && !seen.contains(t)) {
            seen.insert(t);
            out << t;
        }
    }
    out.sort();
    return out;
}

void DataGrid::setReadOnly(bool ro)
{
    readOnly_ = ro;
    if (model_)
        model_->setReadOnly(ro || !opt_.editing);
}

// Logical column indices in on-screen order, hidden sections left out.
QVector<int> DataGrid::visibleColumns() const
{
    QVector<int> out;
    if (!model_)
        return out;
    const QHeaderView *h = view_->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!h->isSectionHidden(logical))
            out << logical;
    }
    return out;
}

void DataGrid::setUnexported(const QStringList &fields)
{
    // Field names are stored lowercased, as exportColumns compares them.
    unexported_.clear();
    for (const QString &f : fields)
        unexported_.insert(f.toLower());
}

QVector<int> DataGrid::exportColumns() const
{
    QVector<int> out;
    for (int c : visibleColumns())
        if (!unexported_.contains(fieldOfColumn(c).toLower()))
            out << c;
    return out;
}

QString DataGrid::caption(int column) const { return model_ ? model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : QString(); }

void DataGrid::noteRowChange(int row)
{
    // One edited, appended or dropped row moves the record set on by one
    // generation; the cache then follows that row alone instead of all rows.
    const quint64 gen = rs_->generation();
    // With the cache invalid, or the generation moved by more than one, cacheGeneration_ stays
    // behind, so rebuildSearchCache sees a mismatch and rebuilds fully. From generation 5, an edit
    // giving 6 records its row and moves to 6; a later jump to 8 leaves 6.
    if (cacheGeneration_ == ~quint64(0) || (gen != cacheGeneration_ && gen != cacheGeneration_ + 1))
        return;
    // The cache is indexed by raw row, so the visible row is translated; a removal passes -1 and
    // records nothing, but the smaller raw count then forces a full rebuild.
    if (row >= 0 && row < rs_->rowCount())
        staleRows_.insert(rs_->rawIndex(row));
    cacheGeneration_ = gen;
}

QString DataGrid::searchTextOf(int raw, const QVector<int> &fields) const
{
    QString s;
    for (int i = 0; i < cacheCols_.size(); ++i) {
        // The separator keeps neighbouring cells apart, so a needle matches across two cells only
        // if it contains that character; the whole text is lowercased for case-insensitive search.
        if (i)
            s += QLatin1Char('\x1f');
        s += model_->displayValue(rs_->rawValue(raw, fields[i]), cacheCols_[i]);
    }
    return s.toLower();
}

void DataGrid::rebuildSearchCache()
{
    const QVector<int> cols = visibleColumns();
    const int n = rs_->rawCount();
    QVector<int> fields;
    for (int c : cols)
        fields << model_->fieldOf(c);
    // The incremental path needs the same generation and columns and no fewer raw rows: appended
    // rows are computed and stale rows refreshed.
    if (cacheGeneration_ == rs_->generation() && cacheCols_ == cols && int(searchCache_.size()) <= n) {
        const int had = int(searchCache_.size());
        searchCache_.resize(size_t(n));
        for (int r = had; r < n; ++r)
            searchCache_[size_t(r)] = searchTextOf(r, fields);
        for (int r : std::as_const(staleRows_))
            if (r >= 0 && r < had)
                searchCache_[size_t(r)] = searchTextOf(r, fields);
        staleRows_.clear();
        return;
    }
    cacheCols_ = cols;
    staleRows_.clear();
    searchCache_.assign(size_t(n), QString());
    for (int r = 0; r < n; ++r)
        searchCache_[size_t(r)] = searchTextOf(r, fields);
    cacheGeneration_ = rs_->generation();
}

void DataGrid::applyFilters()
{
    if (!rs_)
        return;
    // Column filters are keyed by record field, lowercased, with empty ones dropped.
    QHash<int, QString> colf;
    for (auto it = colFilters_.begin(); it != colFilters_.end(); ++it)
        if (!it.value().isEmpty())
            colf.insert(model_->fieldOf(it.key()), it.value().toLower());
    const QString needle = search_.toLower();
    // Without any filter text the predicate is removed entirely.
    if (needle.isEmpty() && colf.isEmpty()) {
        rs_->setRowFilter(nullptr);
        updateFooter();
        return;
    }
    // The cache is needed only for the search text.
    if (!needle.isEmpty())
        rebuildSearchCache();
    RecordSetModel *m = model_;
    RecordSet *rs = rs_;
    // fieldCol maps each field back to its column, which displayValue needs for the column's
    // format.
    QHash<int, int> fieldCol;
    for (auto it = colFilters_.begin(); it != colFilters_.end(); ++it)
        fieldCol.insert(model_->fieldOf(it.key()), it.key());
    // The predicate reads the member cache through a pointer rather than a copy.
    const std::vector<QString> *cache = &searchCache_;
    // A raw row passes only when its cached text contains the search text and each column filter
    // occurs in that column's lowercased display text: search "ab" with filter "x" keeps a row
    // reading "abc" whose filtered column reads "xy".
    rs_->setRowFilter([=](int raw) {
        if (!needle.isEmpty() && !(*cache)[size_t(raw)].contains(needle))
            return false;
        for (auto it = colf.begin(); it != colf.end(); ++it) {
            const QString t = m->displayValue(rs->rawValue(raw, it.key()), fieldCol.value(it.key())).toLower();
            if (!t.contains(it.value()))
                return false;
        }
        return true;
    });
    updateFooter();
}

void DataGrid::setSearchText(const QString &text)
{
    if (text == search_)
        return;
    search_ = text;
    // Updated with signals blocked, so the edit's textChanged does not call back in.
    if (searchEdit_->text() != text) {
        QSignalBlocker b(searchEdit_);
        searchEdit_->setText(text);
    }
    applyFilters();
    emit searchChanged(text);
}

void DataGrid::setColumnFilter(int column, const QString &text)
{
    colFilters_[column] = text;
    // Same guard for the column's own editor, which may not exist for that column.
    if (column < filterEdits_.size() && filterEdits_[column]->text() != text) {
        QSignalBlocker b(filterEdits_[column]);
        filterEdits_[column]->setText(text);
    }
    applyFilters();
}

void DataGrid::clearFilters()
{
    search_.clear();
    colFilters_.clear();
    {
        QSignalBlocker b(searchEdit_);
        searchEdit_->clear();
    }
    for (QLineEdit *e : filterEdits_) {
        QSignalBlocker b(e);
        e->clear();
    }
    if (rs_)
        rs_->setRowFilter(nullptr);
}

void DataGrid::updateFooter()
{
    if (!rs_ || footerLabels_.isEmpty())
        return;
    for (int i = 0; i < footerLabels_.size(); ++i) {
        footerLabels_[i]->setText(footerText(i));
        // The footer label is fixed text, centred; sums stay right-aligned.
        const bool label = i == opt_.sumTextColumn && !(i < cols_.size() && cols_[i].sum);
        footerLabels_[i]->setAlignment(label ? Qt::AlignCenter : (Qt::AlignRight | Qt::AlignVCenter));
    }
}

QString DataGrid::footerText(int column) const
{
    if (opt_.sumTextColumn < 0)
        return QString();
    // The footer text column shows footText unless that column also sums.
    if (column == opt_.sumTextColumn && !(column < cols_.size() && cols_[column].sum))
        return opt_.footText;
    if (column >= cols_.size() || !cols_[column].sum || !rs_)
        return QString();
    const int f = model_->fieldOf(column);
    double sum = 0;
    for (int r = 0; r < rs_->rowCount(); ++r)
        sum += rs_->value(r, f).toDouble();
    const QString fmt = cols_[column].format.isEmpty() ? QStringLiteral("0.##") : cols_[column].format;
    return FormatFloat(fmt, sum);
}

void DataGrid::layoutBars()
{
    if (footerLabels_.isEmpty())
        return;
    const QHeaderView *h = view_->horizontalHeader();
    // Labels start past the frame and, when shown, the vertical header, so they line up under the
    // sections.
    const int x0 = view_->frameWidth() + (view_->verticalHeader()->isVisible() ? view_->verticalHeader()->width() : 0);
    for (int i = 0; i < footerLabels_.size(); ++i) {
        QLabel *l = footerLabels_[i];
        // Labels are indexed by logical column; sectionViewportPosition already accounts for
        // scrolling and moved sections.
        if (h->isSectionHidden(i)) {
            l->hide();
            continue;
        }
        l->setGeometry(x0 + h->sectionViewportPosition(i), 0, h->sectionSize(i), footerBar_->height());
        l->show();
    }
}

void DataGrid::updateFrozen()
{
    const int n = opt_.frozenCols;
    // A frozenCols of 0 or less removes the overlay.
    if (n <= 0) {
        delete frozen_;
        frozen_ = nullptr;
        return;
    }
    if (!frozen_) {
        // An unfocusable table view laid over the left of the main view, scrolling vertically with
        // it through the linked scroll bars.
        frozen_ = new QTableView(view_);
        frozen_->setObjectName(QStringLiteral("viewFrozen"));
        frozen_->setFocusPolicy(Qt::NoFocus);
        frozen_->verticalHeader()->hide();
        frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
        frozen_->setItemDelegate(delegate_);
        view_->viewport()->stackUnder(frozen_);
        connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, view_->verticalScrollBar(), &QScrollBar::setValue);
        connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(), &QScrollBar::setValue);
        // Connected once, when the overlay is made; a main-view resize copies the width and lays
        // the overlay out again.
        connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int i, int, int size) {
            if (frozen_ && i < frozen_->model()->columnCount())
                frozen_->setColumnWidth(i, size);
            updateFrozen();
        });
    }
    if (model_ && frozen_->model() != model_) {
        frozen_->setModel(model_);
        frozen_->setSelectionModel(view_->selectionModel());
    }
    if (!model_)
        return;
    frozen_->setSelectionBehavior(view_->selectionBehavior());
    frozen_->setAlternatingRowColors(view_->alternatingRowColors());
    int width = 0;
    for (int c = 0; c < model_->columnCount(); ++c) {
        // The first n logical columns, hidden ones counted: with frozenCols 2 and column 1 hidden,
        // only column 0 is frozen.
        const bool show = c < n && !view_->isColumnHidden(c);
        frozen_->setColumnHidden(c, !show);
        if (show) {
            frozen_->setColumnWidth(c, view_->columnWidth(c));
            width += view_->columnWidth(c);
        }
    }
    for (int r = 0; r < qMin(model_->rowCount(), 1); ++r)
        frozen_->setRowHeight(r, view_->rowHeight(r));
    frozen_->verticalHeader()->setDefaultSectionSize(view_->verticalHeader()->defaultSectionSize());
    // The width is the sum of the frozen columns; the height covers the header and the viewport.
    frozen_->setGeometry(view_->verticalHeader()->width() + view_->frameWidth(), view_->frameWidth(), width,
                         view_->viewport()->height() + view_->horizontalHeader()->height());
    frozen_->show();
}

bool DataGrid::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn) {
        // A focused filter editor gets a fresh completer of its column's distinct values, matching
        // anywhere and ignoring case; the old one is deleted later.
        const int i = filterEdits_.indexOf(static_cast<QLineEdit *>(o));
        if (i >= 0) {
            auto *c = new QCompleter(distinctTexts(i), filterEdits_[i]);
            c->setCaseSensitivity(Qt::CaseInsensitive);
            c->setFilterMode(Qt::MatchContains);
            if (QCompleter *old = filterEdits_[i]->completer())
                old->deleteLater();
            filterEdits_[i]->setCompleter(c);
        }
    }
    if (o == view_ && e->type() == QEvent::Resize) {
        updateFrozen();
        layoutBars();
    }
    return QWidget::eventFilter(o, e);
}

void DataGrid::sortByColumn(int column, bool add)
{
    if (!rs_ || !model_)
        return;
    // A column without a field is ignored.
    const int f = model_->fieldOf(column);
    if (f < 0)
        return;
    Qt::SortOrder order = Qt::AscendingOrder;
    int existing = -1;
    for (int i = 0; i < sortKeys_.size(); ++i)
        if (sortKeys_[i].field == f)
            existing = i;
    // A column already among the keys flips its order, a new one starts ascending, and without add
    // it becomes the only key: clicking A twice sorts A ascending then descending; Ctrl-clicking B
    // then keeps A first and adds B ascending.
    if (existing >= 0)
        order = sortKeys_[existing].order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (add) {
        if (existing >= 0)
            sortKeys_[existing].order = order;
        else
            sortKeys_.append({f, order});
    } else {
        sortKeys_ = {{f, order}};
    }
    rs_->sort(sortKeys_);
    // The indicator goes on the clicked column, with its own order when it is the first key, else
    // the first key's order.
    view_->horizontalHeader()->setSortIndicator(column, sortKeys_.first().field == f ? order : sortKeys_.first().order);
}

bool DataGrid::findNext(const QString &text)
{
    if (!rs_ || text.isEmpty())
        return false;
    const QVector<int> cols = visibleColumns();
    const int n = rs_->rowCount();
    // Starts after the current row and wraps, checking the current row last: with 5 rows and row 3
    // current the order is 4, 0, 1, 2, 3; with no current row (-1) it is 0 to 4. With no rows the
    // loop does not run.
    const int start = rs_->recNo();
    for (int k = 1; k <= n; ++k) {
        const int r = (start + k) % n;
        for (int c : cols)
            if (model_->displayText(r, c).contains(text, Qt::CaseInsensitive)) {
                rs_->setRecNo(r);
                view_->setCurrentIndex(model_->index(r, c));
                return true;
            }
    }
    return false;
}

// Keyed by lowercased field, as hasDropDown and pressCellButton look it up.
void DataGrid::setDropDown(const QString &field, const CellDropDown &dropDown) { dropDowns_.insert(field.toLower(), dropDown); }

void DataGrid::setPickList(const QString &field, const QStringList &items, int rows) { pickLists_.insert(field.toLower(), {items, rows}); }

QString DataGrid::fieldOfColumn(int column) const
{
    // Declared columns come first; beyond them the model's column names, or empty without a model.
    return column < cols_.size() ? cols_[column].field : (model_ ? model_->columns().value(column) : QString());
}

bool DataGrid::hasDropDown(int column) const { return dropDowns_.contains(fieldOfColumn(column).toLower()); }

void DataGrid::pressCellButton(int row, int column)
{
    if (!rs_ || row < 0 || column < 0)
        return;
    // The row becomes current first; the drop-down opens only when one is set for the field and
    // the grid is writable, but the signal is emitted either way.
    rs_->setRecNo(row);
    const QString field = fieldOfColumn(column);
    const auto it = dropDowns_.constFind(field.toLower());
    if (it != dropDowns_.constEnd() && isWritable())
        openDropDown(row, column, it.value());
    emit cellButtonClicked(row, field);
}

void DataGrid::openDropDown(int row, int column, const CellDropDown &dd)
{
    // dd.form builds the picker; no factory or a null form ends here.
    TDropDownForm *form = dd.form ? dd.form() : nullptr;
    if (!form)
        return;
    DropDownValues passed;
    // Only the pass fields the record set has are sent.
    for (const QString &name : dd.passFields)
        if (rs_->fieldIndex(name) >= 0)
            passed.insert(name, rs_->value(row, name));
    const QRect cell = view_->visualRect(model_->index(row, column));
    const QRect area(view_->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    QPointer<DataGrid> self(this);
    const QStringList names = dd.assignBackFields;
    // The answer may come after the grid is gone or has changed, so the QPointer, writability and
    // row bound are checked again.
    form->dropDown(view_, area, passed, [self, row, names](const DropDownValues &values) {
        if (!self || !self->rs_ || !self->isWritable() || row >= self->rs_->rowCount())
            return;
        QStringList written;
        for (const QString &name : names) {
            // "Field=Name" writes the picker's Name into the row's Field.
            const QString target = name.section(QLatin1Char('='), 0, 0).trimmed();
            // Without "=" the target name is also the source name.
            const QString source = name.contains(QLatin1Char('=')) ? name.section(QLatin1Char('='), 1).trimmed() : target;
            bool found = false;
            const QVariant v = dropDownValue(values, source, &found);
            const int f = self->rs_->fieldIndex(target);
            // Only fields the picker returned, the record set has and setValue accepted are
            // listed.
            if (found && f >= 0 && self->rs_->setValue(row, f, v))
                written << target;
        }
        // dropDownAssigned is emitted only when something was written.
        if (!written.isEmpty())
            emit self->dropDownAssigned(row, written);
    });
}
