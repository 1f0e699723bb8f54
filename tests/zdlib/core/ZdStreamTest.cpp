// The component stream of the library: components written into a blob field with their
// properties and the position of their parent, read back into an owner under free names.

#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>

#include "zdlib/core/uZdMemTable.h"
#include "zdlib/core/uZdStream.h"

using erp::db::FieldType;
using erp::zdlib::TZdMemTable;
using erp::zdlib::TZdStream;

TEST(ZdStream, ComponentsGoIntoTheBlobAndComeBackUnderFreeNames) {
    TZdMemTable layouts;
    layouts.fieldDefs().add("RctData", FieldType::Blob);
    layouts.open();
    layouts.append();

    QObject form;
    QObject panelOwner(&form);
    new QObject(&panelOwner);
    auto* panel = new QObject(&panelOwner);  // the second child of its own parent
    auto* a = new QObject(panel);
    a->setObjectName("Object1");
    a->setProperty("Caption", QStringLiteral("编号"));
    a->setProperty("Width", 80);
    auto* b = new QObject(panel);
    b->setObjectName("Hidden");
    TZdStream out(&form);
    out.DataSet = &layouts;
    out.FieldName = "RctData";
    QStringList written;
    out.OnWritingComponent = [](TZdStream&, QObject* c, bool& accept) {
        accept = c->objectName() != "Hidden";
    };
    out.OnWriteComponent = [&](TZdStream&, QObject* c) { written << c->objectName(); };
    out.AddComponent(a);
    out.AddComponent(b);
    out.WriteToField();
    layouts.post();
    EXPECT_EQ(written, QStringList{"Object1"});
    EXPECT_EQ(a->property("Tag").toInt(), 1) << "the parent's place among its parent's children";

    // Read into an owner that has an "Object1" already: the newcomer is named by its class
    // without its first letter and the first free number.
    QObject owner;
    QObject window(&owner);
    (new QObject(&owner))->setObjectName("Object1");
    TZdStream in(&owner);
    in.DataSet = &layouts;
    in.FieldName = "RctData";
    in.StreamWindow = &window;
    QStringList steps;
    in.OnRegister = [&](TZdStream& s) {
        steps << "register";
        s.RegisterClass("QObject", [] { return new QObject; });
    };
    in.OnReadComponent = [&](TZdStream&, QObject* c) { steps << c->objectName(); };
    in.OnReadFromStream = [&](TZdStream&) { steps << "end"; };
    in.ReadFromField();
    EXPECT_EQ(steps, (QStringList{"register", "Object2", "end"}));
    ASSERT_EQ(in.Components().size(), 1);
    QObject* back = in.Components().first();
    EXPECT_EQ(back->parent(), &window);
    EXPECT_EQ(back->property("Caption").toString(), QStringLiteral("编号"));
    EXPECT_EQ(back->property("Width").toInt(), 80);

    // A class nobody registered cannot be read.
    TZdStream stranger(&owner);
    stranger.DataSet = &layouts;
    stranger.FieldName = "RctData";
    EXPECT_THROW(stranger.ReadFromField(), std::runtime_error);
}

TEST(ZdStream, AShorterRewriteReadsBackAsTheNewListAndDamageIsTold) {
    TZdMemTable layouts;
    layouts.fieldDefs().add("RctData", FieldType::Blob);
    layouts.open();
    QObject form;
    auto* a = new QObject(&form);
    a->setObjectName("AAAAAAAAAAAAAAAAAAAAAAAA");
    auto* b = new QObject(&form);
    b->setObjectName("BBBBBBBBBBBBBBBBBBBBBBBB");
    TZdStream out(&form);
    out.DataSet = &layouts;
    out.FieldName = "RctData";
    out.AddComponent(a);
    out.AddComponent(b);
    layouts.append();
    out.WriteToField();
    layouts.post();
    out.RemoveComponent(b);
    layouts.edit();
    out.WriteToField();  // over the longer list, opened for reading and writing
    layouts.post();

    const auto readBack = [&] {
        QObject owner;
        TZdStream in(&owner);
        in.DataSet = &layouts;
        in.FieldName = "RctData";
        in.RegisterClass("QObject", [] { return new QObject; });
        in.ReadFromField();
        QStringList names;
        for (QObject* c : in.Components()) names << c->objectName();
        return names;
    };
    EXPECT_EQ(readBack(), QStringList{"AAAAAAAAAAAAAAAAAAAAAAAA"});

    layouts.edit();
    layouts.fieldByName("RctData").setValue(QByteArray("{\"class\":"));
    layouts.post();
    EXPECT_THROW(readBack(), std::runtime_error) << "a damaged list is not read as empty";
}
