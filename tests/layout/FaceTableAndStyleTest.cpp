/*
 * Checks the face tables read from a plist, the style and element builders, and the colours and
 * ellipsis picture that TextCache shares. ZEFace and ZAUtils_Emotional read the same shipped file,
 * and a name's position there is its index, which in turn picks its picture. The builder tests set
 * fields on a UniviewObject and then look at which keys reach the dictionary. The style tests run
 * on the LayoutTest fixture, while the others need none.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "LayoutTestSupport.h"
#include "layout/TextCache.h"
#include "layout/UniviewObject.h"
#include "layout/ZAUtils_Emotional.h"
#include "platform/base/Paths.h"
#include "support/TempDir.h"

namespace layout_test {
namespace {

std::filesystem::path shippedTable() { return base::Paths::resourcesDir() / "emotions_cn.plist"; }

TEST(FaceTable, ShippedTableHasPicturesForEveryFace) {
  auto face = ZEFace::fromFile(shippedTable());
  ASSERT_GT(face->faces().size(), 20u);
  EXPECT_EQ(face->indexOf("微笑"), 0u);
  for (std::size_t i = 0; i < face->faces().size(); ++i) {
    // A name must not hold '#', because that mark belongs to the "(#name)" code that wraps a face
    // inside text.
    EXPECT_EQ(face->faces()[i].find('#'), std::string::npos);
    for (const char* pattern : {"emotions_%zu.png", "emotions_%zu@2x.png"}) {
      char name[64];
      std::snprintf(name, sizeof name, pattern, i);
      EXPECT_TRUE(Typesetting::imageSize(name)) << name;
    }
  }
  EXPECT_EQ(Typesetting::imageSize("emotions_0.png"), (gfx::Size{23, 23}));
  // The @2x picture reports the same 23 by 23 as the plain one, so layout does not change with the
  // name that is asked for.
  EXPECT_EQ(Typesetting::imageSize("emotions_0@2x.png"), (gfx::Size{23, 23}));
}

TEST(FaceTable, LookupsByCodeAndName) {
  ZEFace face({"smile", "cry"});
  ZAUtils_Emotional emotional(shippedTable());
  const std::string name = "微笑";
  // A whole code loses its "(#" and ")" before the lookup, so it lands on the same index as the
  // bare name.
  EXPECT_EQ(face.indexOf("(#cry)"), 1u);
  EXPECT_EQ(face.indexOf("cry"), 1u);
  EXPECT_EQ(face.indexOf("(#cry"), ZEFace::kNotFound);  // not a whole code: looked up unchanged
  EXPECT_EQ(face.indexOf("nope"), ZEFace::kNotFound);
  EXPECT_EQ(face.nameAt(2), nullptr);
  EXPECT_EQ(*face.nameAt(1), "cry");
  // The keyboard's table takes bare names only.
  EXPECT_EQ(emotional.indexForFace(name), 0u);
  EXPECT_EQ(emotional.indexForFace("(#" + name + ")"), ZAUtils_Emotional::kNotFound);
  EXPECT_EQ(emotional.faceStringForIndex(emotional.numberOfFace()), nullptr);
  EXPECT_EQ(ZAUtils_Emotional::sharedInstance(), ZAUtils_Emotional::sharedInstance());
}

TEST(FaceTable, MissingOrBadFileGivesAnEmptyTable) {
  testing_support::TempDir dir;
  // One file breaks off inside its dictionary; the other is well formed but has a dictionary where
  // the list of names belongs. Each stream is a temporary that closes at the end of its statement,
  // so the text is on disk before the loop reads it.
  std::ofstream(dir / "bad.plist") << "<plist><dict><key>a</key>";
  std::ofstream(dir / "dict.plist") << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>";
  for (const char* file : {"missing.plist", "bad.plist", "dict.plist"}) {
    EXPECT_TRUE(ZEFace::fromFile(dir / file)->faces().empty()) << file;
    EXPECT_EQ(ZAUtils_Emotional(dir / file).numberOfFace(), 0u) << file;
  }
}

class StyleTest : public LayoutTest {};

TEST_F(StyleTest, NewStyleAndFont) {
  auto s = rich_style::make();
  EXPECT_EQ(s->textHeight(), 0);
  EXPECT_FALSE(s->font());
  EXPECT_EQ(s->align(), 0);
  s->setFont(gfx::Font::systemFont(15));
  EXPECT_EQ(s->textHeight(), gfx::Font::systemFont(15).lineHeight());
  EXPECT_EQ(s->textHeight(), 18);
}

TEST_F(StyleTest, EqualityNeedsPresentFontColoursAndShadow) {
  auto make = [](std::optional<gfx::Color> shadow) {
    auto s = rich_style::make();
    s->setFont(gfx::Font::systemFont(10));
    s->setTextColor(gfx::Color::black());
    s->setShadowColor(shadow);
    return s;
  };
  // Two styles without a shadow colour are unequal even when all else matches: a missing value
  // counts as a mismatch, not as a match.
  EXPECT_FALSE(make(std::nullopt)->isEqual(*make(std::nullopt)));
  auto a = make(gfx::Color::white()), b = make(gfx::Color::white());
  b->setHighLightedColor(gfx::Color::hex(0xff0000));
  b->setLineSpacing(4);
  // The highlight colour and line spacing differ here and are left out of the comparison; the
  // shadow offset below does count.
  EXPECT_TRUE(a->isEqual(*b));
  b->setShadowOffset({0, 1});
  EXPECT_FALSE(a->isEqual(*b));
}

TEST_F(StyleTest, BuilderWritesOnlySetKeys) {
  auto fresh = UniviewObject::textObj()->convert2Dictionary();
  EXPECT_EQ(fresh->keys(), (std::vector<std::string>{"lineBreakModel", "element_type"}));
  EXPECT_EQ(fresh->get("lineBreakModel").intValue(), 2);

  auto o = UniviewObject::imageObj();
  o->frame = {1, 2, 3, 4};
  o->z_index = -1;
  o->resource_name = "x.png";
  o->textColor = gfx::Color::white();
  o->offset = {0, 0};
  auto d = o->convert2Dictionary();
  EXPECT_EQ(UniviewValue::rect(*d, "frame"), gfx::Rect(1, 2, 3, 4));
  EXPECT_EQ(d->get("z_index").intValue(), -1);
  // An offset of zero is treated as not set and its key is left out, while a z_index of -1 is
  // written.
  EXPECT_FALSE(d->contains("offset"));
  EXPECT_EQ(UniviewValue::color(d->get("textColor")), gfx::Color::white());
  auto image = o->convert2ImageElement();
  EXPECT_FALSE(image->contains("textColor"));
  EXPECT_EQ(image->get("resource_name").stringValue(), "x.png");

  auto t = UniviewObject::textObj();
  t->text = "ab中";
  t->font = gfx::Font::systemFont(10);
  EXPECT_EQ(t->measureSize(), (gfx::Size{20, 12}));
  // The image object has no text, so it measures as zero although its frame is 3 by 4.
  EXPECT_EQ(o->measureSize(), (gfx::Size{}));
}

}  // namespace
}  // namespace layout_test

namespace layout_test {
namespace {

TEST(TextCacheTest, SharedColoursAndFadeMask) {
  TextCache& cache = TextCache::sharedInstance();
  EXPECT_EQ(&cache, &TextCache::sharedInstance());
  EXPECT_EQ(cache.textColor(), gfx::Color::black());
  // These are 86, 107 and 149 divided by 256. Such fractions are exact in binary, so comparing
  // them with equality holds.
  EXPECT_EQ(cache.actionColor(), gfx::Color::rgba(0.3359375, 0.41796875, 0.58203125, 1));
  ASSERT_FALSE(cache.ellipsis().isNull());
  EXPECT_GT(cache.ellipsis().size().width, 0);
}

}  // namespace
}  // namespace layout_test
