#!/usr/bin/perl
# Reads a Windows shortcut (.lnk, the Shell Link binary format) and prints
# what starting it starts, one "key=value" a line:
#   target=      the local path of the program (from the link's location
#                information)
#   workdir=     its working folder ("Start in")
#   arguments=   its command line arguments
#   icon=        the file of its icon and, after a comma, the icon's index
# A value the link does not hold is printed empty. Used by the installer
# test to check the Start menu shortcut.
#
# Usage: perl tests/shellLink.pl <file.lnk>
use strict;
use warnings;
use Encode qw(decode);

my ($file) = @ARGV;
die "usage: $0 <file.lnk>\n" unless defined $file;
open(my $in, '<:raw', $file) or die "$file: $!\n";
my $bytes = do { local $/; <$in> };
close $in;

sub need {
    my ($at, $count) = @_;
    die "$file: cut short at byte $at\n" if $at + $count > length $bytes;
}
sub word  { need($_[0], 2); return unpack('v', substr($bytes, $_[0], 2)) }
sub dword { need($_[0], 4); return unpack('V', substr($bytes, $_[0], 4)) }
# A string ended by 0: of bytes (the system's code page, read as Latin-1
# here) or of UTF-16 units.
sub ansi_at {
    my ($at) = @_;
    my $end = index($bytes, "\0", $at);
    die "$file: a string at $at has no end\n" if $end < 0;
    return substr($bytes, $at, $end - $at);
}
sub unicode_at {
    my ($at) = @_;
    my $end = $at;
    $end += 2 while word($end) != 0;
    return decode('UTF-16LE', substr($bytes, $at, $end - $at));
}

die "$file: not a shell link\n"
    unless length $bytes >= 76 && dword(0) == 0x4C
    && substr($bytes, 4, 16) eq pack('H*', '0114020000000000c000000000000046');
my $flags = dword(20);
my $icon_index = unpack('l<', substr($bytes, 56, 4));
my $at = 76;
$at += 2 + word($at) if $flags & 0x1;    # the item ID list

my $target = '';
if ($flags & 0x2) {                      # the location information
    my $size = dword($at);
    my $header = dword($at + 4);
    my $location_flags = dword($at + 8);
    if ($location_flags & 0x1) {         # a local path
        if ($header >= 0x24) {
            $target = unicode_at($at + dword($at + 28)) . unicode_at($at + dword($at + 32));
        } else {
            $target = ansi_at($at + dword($at + 16)) . ansi_at($at + dword($at + 24));
        }
    }
    $at += $size;
}

# The strings, in this order, each present when its flag is set: a count
# of characters, then the characters (UTF-16 when the link says so).
my %strings;
my @order = ([0x4, 'name'], [0x8, 'relative'], [0x10, 'workdir'], [0x20, 'arguments'],
             [0x40, 'icon']);
for my $entry (@order) {
    my ($flag, $key) = @$entry;
    $strings{$key} = '';
    next unless $flags & $flag;
    my $count = word($at);
    $at += 2;
    if ($flags & 0x80) {
        need($at, 2 * $count);
        $strings{$key} = decode('UTF-16LE', substr($bytes, $at, 2 * $count));
        $at += 2 * $count;
    } else {
        need($at, $count);
        $strings{$key} = substr($bytes, $at, $count);
        $at += $count;
    }
    $strings{$key} =~ s/\0.*//s;
}

binmode(STDOUT, ':encoding(UTF-8)');
print "target=$target\n";
print "workdir=$strings{workdir}\n";
print "arguments=$strings{arguments}\n";
print "icon=$strings{icon},$icon_index\n";
