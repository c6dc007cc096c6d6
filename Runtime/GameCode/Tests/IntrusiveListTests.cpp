/*
 * Checks the order, membership and unlinking rules of IntrusiveList with small lettered items
 * whose nodes sit inside them. Each test moves nodes between lists and then compares the letters
 * read by Names, which walks a list forwards and backwards, so a broken back link shows up even
 * when the forward order is right.
 */
#include "Runtime/Utilities/IntrusiveList.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct Item
{
    // The node is given the address of its Item, which is how Names gets from a node back to a
    // letter, so an Item has to stay where it was built.
    explicit Item(char n) : name(n), node(this) {}
    char name;
    ListNode<Item> node;
};

std::string Names(const IntrusiveList& list)
{
    std::string names;
    for (IntrusiveListNode* node = list.Begin(); node != list.End(); node = node->GetNext())
        names += static_cast<ListNode<Item>*>(node)->GetOwner()->name;
    // Walking backwards must give the same nodes.
    std::string backwards;
    // An empty list may report its last node as null or as the end marker; the loop stops on both.
    for (IntrusiveListNode* node = list.GetLast(); node != nullptr && node != list.End(); node = node->GetPrev())
        backwards.insert(backwards.begin(), static_cast<ListNode<Item>*>(node)->GetOwner()->name);
    EXPECT_EQ(names, backwards);
    EXPECT_EQ(list.Size(), names.size());
    return names;
}

TEST(IntrusiveList, PushBackMovesANodeFromWhateverListHoldsIt)
{
    Item a('a'), b('b'), c('c');
    IntrusiveList first, second;
    first.PushBack(a.node);
    first.PushBack(b.node);
    first.PushBack(c.node);
    // Pushing b into the second list takes it out of the first, leaving "ac"; pushing a again then
    // moves it to the back, giving "ca".
    second.PushBack(b.node);
    first.PushBack(a.node);
    EXPECT_EQ(Names(first), "ca");
    EXPECT_EQ(Names(second), "b");
}

TEST(IntrusiveList, InsertBeforePlacesTheNodeAndIgnoresItself)
{
    Item a('a'), b('b'), c('c');
    IntrusiveList list;
    list.PushBack(a.node);
    list.PushBack(b.node);
    // The first argument is the position and the second is the node that moves.
    IntrusiveList::InsertBefore(a.node, c.node);
    EXPECT_EQ(Names(list), "cab");
    IntrusiveList::InsertBefore(b.node, b.node);
    EXPECT_EQ(Names(list), "cab");
    IntrusiveList::InsertBefore(c.node, b.node);
    EXPECT_EQ(Names(list), "bca");
}

TEST(IntrusiveList, AppendListMovesEveryNodeInOrderAndEmptiesTheOther)
{
    Item a('a'), b('b'), c('c');
    IntrusiveList target, source;
    target.PushBack(a.node);
    source.PushBack(b.node);
    source.PushBack(c.node);
    target.AppendList(source);
    EXPECT_EQ(Names(target), "abc");
    EXPECT_TRUE(source.IsEmpty());
    // The source is empty by now, so a second append must change nothing.
    target.AppendList(source);
    EXPECT_EQ(Names(target), "abc");
}

TEST(IntrusiveList, SwapExchangesContentsWhicheverSideIsEmpty)
{
    struct Case
    {
        const char* left;
        const char* right;
    };
    // A letter appears on one side only, because an item has one node and a second PushBack would
    // move it out of the other list.
    const Case cases[] = {{"ab", "c"}, {"", "abc"}, {"ab", ""}, {"", ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.left) + "|" + c.right);
        Item items[] = {Item('a'), Item('b'), Item('c')};
        IntrusiveList left, right;
        for (const char* n = c.left; *n; ++n)
            left.PushBack(items[*n - 'a'].node);
        for (const char* n = c.right; *n; ++n)
            right.PushBack(items[*n - 'a'].node);

        left.Swap(right);
        EXPECT_EQ(Names(left), c.right);
        EXPECT_EQ(Names(right), c.left);
        // Nodes point back at their new heads: unlinking the first works on the new list.
        if (!left.IsEmpty())
        {
            left.GetFirst()->RemoveFromList();
            EXPECT_EQ(Names(left), std::string(c.right).substr(1));
        }
    }
}

TEST(IntrusiveList, ClearAndRemovalLeaveNodesUnlinked)
{
    Item a('a'), b('b'), c('c');
    IntrusiveList list;
    list.PushBack(a.node);
    list.PushBack(b.node);
    list.PushBack(c.node);
    b.node.RemoveFromList();
    EXPECT_FALSE(b.node.IsInList());
    // Removing a node that is already unlinked must do nothing.
    b.node.RemoveFromList();
    EXPECT_EQ(Names(list), "ac");

    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(a.node.IsInList());
    EXPECT_FALSE(c.node.IsInList());
    EXPECT_EQ(a.node.GetNext(), nullptr);
    EXPECT_EQ(list.GetFirst(), nullptr);
}

TEST(IntrusiveList, ANodeThatGoesAwayLeavesItsList)
{
    // The list is declared before the items, so it still exists when their nodes go away.
    IntrusiveList list;
    Item a('a');
    list.PushBack(a.node);
    {
        Item b('b');
        list.PushBack(b.node);
    }
    EXPECT_EQ(Names(list), "a");
}
}
